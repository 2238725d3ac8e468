import { PageHeader } from '../nav/PageHeader';

/** Holds the place of a page that is not in this build yet: its heading and nothing more. */
export function PendingPage({ title }: { title: string }) {
  return <PageHeader title={title} />;
}
