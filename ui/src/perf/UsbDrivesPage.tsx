import { useCallback, useEffect, useState } from 'react';
import { format_number, translate } from '../frame/i18n/translate';
import { usb_list, usb_speed, usb_verify_cancel, usb_verify_start, usb_verify_status } from '../frame/native_calls';
import { PageHeader } from '../frame/nav/PageHeader';
import type { UsbSpeedResult, UsbVerifyStatus, UsbVolume } from '../frame/records';
import { disk_space, used_percent } from '../shared/disk_space';
import { use_poll } from '../shared/use_poll';
import type { ViewContext } from '../shared/view_context';
import { BarMeter, format_bytes, format_minutes, GluedText, Icon } from '../frame/widgets';
import { usb_speed_tier, verify_minutes } from './usb_drives';
import { UsbVerifyPanel } from './UsbVerifyPanel';

const DRIVE_COLOR = 'var(--cyan-600)';
const VERIFY_POLL_MS = 1000;
const FAILED_SPEED: UsbSpeedResult = { write_mbs: null, read_mbs: null, error: 'io' };
const TIPS = ['usb.tip1', 'usb.tip2', 'usb.tip3', 'usb.tip4'];

type SpeedState = 'busy' | UsbSpeedResult;

function SpeedFigure({ label, mbs }: { label: string; mbs: number | null }) {
  return (
    <div>
      <div className="cap">{label}</div>
      <div className="bignum" style={{ fontWeight: 700, fontSize: 22 }}>{`${format_number(mbs ?? 0)} MB/s`}</div>
    </div>
  );
}

function SpeedResult({ result }: { result: UsbSpeedResult }) {
  if (result.error) return <div style={{ color: 'var(--err)' }}>{translate(`usb.err.${result.error}`)}</div>;
  return (
    <div className="row gap16" style={{ flexWrap: 'wrap', alignItems: 'flex-end' }}>
      <SpeedFigure label={translate('perf.diskWrite')} mbs={result.write_mbs} />
      <SpeedFigure label={translate('perf.diskRead')} mbs={result.read_mbs} />
      <div className="grow">{translate(usb_speed_tier(result.read_mbs ?? 0))}</div>
    </div>
  );
}

interface VolumeCardProps {
  volume: UsbVolume;
  speed: SpeedState | undefined;
  verify: UsbVerifyStatus | null;
  confirming: boolean;
  onSpeed: () => void;
  onToggleConfirm: () => void;
  onVerify: () => void;
  onCancelVerify: () => void;
}

function VolumeCard(props: VolumeCardProps) {
  const { volume, speed, verify, confirming } = props;
  const measuring = speed === 'busy';
  const verifying = verify?.running === true;
  const result = speed === undefined || speed === 'busy' ? undefined : speed;
  // What a file system holds back for its owner is not used: the bar shows the used share alone.
  const used = used_percent(disk_space(volume.total_bytes, volume.free_bytes, volume.fs_free_bytes)) ?? 0;
  const caption = [
    volume.mount,
    volume.fs.toUpperCase(),
    `${translate('usb.claimed')} ${format_bytes(volume.total_bytes)}`,
    `${translate('usb.free')} ${format_bytes(volume.free_bytes)}`,
  ].join(' · ');
  return (
    <div className="card stack gap12">
      <div className="row gap12 wrap">
        <span className="ico-sq" style={{ width: 40, height: 40, background: DRIVE_COLOR }}>
          <Icon name="disk" size={20} />
        </span>
        <div className="grow" style={{ minWidth: 200 }}>
          <div style={{ fontWeight: 700, fontSize: 16 }}>{volume.name || volume.mount}</div>
          <div className="cap">
            <GluedText text={caption} />
          </div>
        </div>
        <button type="button" className="btn" disabled={measuring || verifying} onClick={props.onSpeed}>
          {measuring ? (
            <>
              <span className="scan-dot" aria-hidden="true" /> {translate('usb.measuring')}
            </>
          ) : (
            translate('usb.speed')
          )}
        </button>
        <button type="button" className="btn primary" disabled={verifying} onClick={props.onToggleConfirm}>
          {translate('usb.verify')}
        </button>
      </div>
      <BarMeter value={used} />
      {result && <SpeedResult result={result} />}
      {confirming && (
        <div className="stack gap8" style={{ background: 'var(--warn-soft)', padding: 12, borderRadius: 12 }}>
          <div>
            {translate('usb.confirm', {
              free: format_bytes(volume.free_bytes),
              t: format_minutes(verify_minutes(volume, result)),
            })}
          </div>
          <div className="row gap8">
            <button type="button" className="btn" onClick={props.onToggleConfirm}>
              {translate('usb.cancel')}
            </button>
            <button type="button" className="btn primary" onClick={props.onVerify}>
              {translate('usb.doVerify')}
            </button>
          </div>
        </div>
      )}
      {verify?.mount === volume.mount && <UsbVerifyPanel status={verify} onCancel={props.onCancelVerify} />}
    </div>
  );
}

function NoDrives() {
  return (
    <div className="card stack gap8" style={{ alignItems: 'center', textAlign: 'center' }}>
      <span className="ico-sq" style={{ width: 48, height: 48, background: DRIVE_COLOR }}>
        <Icon name="bolt" size={24} />
      </span>
      <div style={{ fontWeight: 700, fontSize: 18 }}>{translate('usb.none')}</div>
      <div className="cap">{translate('usb.noneSub')}</div>
    </div>
  );
}

/** The plugged volumes, their speed test and the test of their real capacity. */
export function UsbDrivesPage({ mac }: Pick<ViewContext, 'mac'>) {
  const [volumes, setVolumes] = useState<UsbVolume[] | null>(null);
  const [speeds, setSpeeds] = useState<Readonly<Record<string, SpeedState>>>({});
  const [verify, setVerify] = useState<UsbVerifyStatus | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);

  const load = useCallback(() => {
    usb_list().then(setVolumes, () => setVolumes([]));
  }, []);

  useEffect(() => {
    load();
    // A test started earlier goes on in the native side; show it again.
    usb_verify_status().then(
      (status) => {
        if (status.running) setVerify(status);
      },
      () => {},
    );
  }, [load]);

  const take_status = (status: UsbVerifyStatus) => {
    setVerify(status);
    if (!status.running) load(); // the free space has changed
  };

  use_poll(usb_verify_status, VERIFY_POLL_MS, take_status, verify?.running === true);

  const refresh = () => {
    setVolumes(null);
    load();
  };

  const measure = (mount: string) => {
    setSpeeds((s) => ({ ...s, [mount]: 'busy' }));
    usb_speed(mount)
      .catch(() => FAILED_SPEED)
      .then((result) => setSpeeds((s) => ({ ...s, [mount]: result })));
  };

  const start_verify = (mount: string) => {
    setConfirming(null);
    usb_verify_start(mount, 0)
      .catch(() => false)
      .then((started) => {
        if (!started) return;
        // A small drive may be done before this first look, and then no poll follows it.
        usb_verify_status().then(take_status, () => {});
      });
  };

  const cancel_verify = () => {
    usb_verify_cancel().catch(() => {});
  };

  return (
    <>
      <PageHeader
        eyebrow={translate('usb.eyebrow')}
        title={translate('nav.usb')}
        right={
          <button type="button" className="btn" onClick={refresh}>
            <Icon name="refresh" size={14} /> {translate('ap.refresh')}
          </button>
        }
      />
      <div className="card soft row gap8">
        <Icon name="lock" size={14} />
        <span>{translate('usb.safe')}</span>
      </div>
      {volumes === null && <div className="card soft">{translate('app.loading')}</div>}
      {volumes?.length === 0 && <NoDrives />}
      {volumes?.map((volume) => (
        <VolumeCard
          key={volume.mount}
          volume={volume}
          speed={speeds[volume.mount]}
          verify={verify}
          confirming={confirming === volume.mount}
          onSpeed={() => measure(volume.mount)}
          onToggleConfirm={() => setConfirming((open) => (open === volume.mount ? null : volume.mount))}
          onVerify={() => start_verify(volume.mount)}
          onCancelVerify={cancel_verify}
        />
      ))}
      <div className="card stack gap4">
        <div className="bold">{translate('usb.tipsTitle')}</div>
        {TIPS.map((tip) => (
          <div key={tip} style={{ fontSize: 13 }}>{`• ${translate(tip)}`}</div>
        ))}
        {mac && <div className="cap">{translate('usb.macNote')}</div>}
      </div>
    </>
  );
}
