import { createContext } from 'react';

/** True while a page is drawn as a later tab of a group page, below the group's first page. */
export const StackedPageContext = createContext(false);
