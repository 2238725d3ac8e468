import { translate } from '../frame/i18n/translate';
import type { PageId } from '../frame/nav/nav_groups';
import type { CableDevice } from '../frame/records';
import { Icon } from '../frame/widgets/Icon';

export interface NewDeviceToastProps {
  device: CableDevice;
  onView: (page: PageId) => void;
  onClose: () => void;
}

/** The page that shows a plugged device: headsets have their own, phones and tablets share one. */
export const page_of_device = (device: CableDevice): PageId => (device.kind === 'vr' ? 'vrdev' : 'iosdev');

export function NewDeviceToast({ device, onView, onClose }: NewDeviceToastProps) {
  return (
    <div
      className="card row gap12 no-print"
      role="status"
      style={{
        position: 'fixed',
        right: 20,
        bottom: 20,
        zIndex: 50,
        maxWidth: 380,
        padding: '12px 14px',
        boxShadow: '0 8px 24px rgba(0,0,0,.18)',
      }}
    >
      <Icon name={device.kind === 'vr' ? 'vr' : 'phone'} size={18} />
      <b className="grow">{translate('plug.new', { name: device.name })}</b>
      <button type="button" className="btn primary" onClick={() => onView(page_of_device(device))}>
        {translate('plug.view')}
      </button>
      <button type="button" className="btn" aria-label={translate('plug.close')} onClick={onClose}>
        <Icon name="x" size={14} />
      </button>
    </div>
  );
}
