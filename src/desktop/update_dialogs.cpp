#include "desktop/update_dialogs.h"

#include "base/format.h"

namespace ostrevane::desktop {

using update::Phase;

// Maps one updater snapshot to a single step. An Error resets the updater and shows a warning only
// when not quiet. Ready installs. Current shows its message and resets. Available asks the user,
// or just resets when there is no release. Any other phase does nothing and does not reset.
updateStep decideUpdate(const update::Snapshot& snap, bool quiet, std::string_view version) {
  updateStep step;
  switch (snap.phase) {
    case Phase::Error:
      step.reset = true;
      if (!quiet) {
        step.act = updateStep::Act::Box;
        step.kind = boxKind::Warning;
        step.text = "Update: " + snap.msg;
      }
      break;
    case Phase::Ready:
      step.act = updateStep::Act::Install;
      break;
    case Phase::Current:
      step.act = updateStep::Act::Box;
      step.kind = boxKind::Information;
      step.text = snap.msg;
      step.reset = true;
      break;
    case Phase::Available:
      // An Available snapshot without release details has nothing to offer: reset, and show no
      // question.
      if (!snap.rel) {
        step.reset = true;
        break;
      }
      step.act = updateStep::Act::Ask;
      step.kind = boxKind::Question;
      // The \r\n\r\n pairs set the notes apart as their own paragraph in the box.
      step.text = base::Sprintf(
          "Ostrevane VR %s is available (you have %s).\r\n\r\n%s\r\n\r\nDownload and install it now? The app "
          "restarts on the new version; your panels come back where you left them.",
          snap.rel->Version, version, snap.rel->Notes);
      break;
    default:
      break;
  }
  return step;
}

// Reads the snapshot and the quiet flag once and acts on the step that decideUpdate gives. Errors
// are logged even when quiet. The updater is reset after boxes, after a No, and after a failed
// install.
void updateDialogs::onUpdate(update::State& upd, const updatePorts& ports, std::string_view version) {
  if (running_) {
    // A nested call made from a box's modal loop only records that a message came.
    again_ = true;
    return;
  }
  running_ = true;
  again_ = false;

  const update::Snapshot snap = upd.Get();
  const bool quiet = upd.Quiet();
  const updateStep step = decideUpdate(snap, quiet, version);
  if (snap.phase == Phase::Error) ports.log("update failed: " + snap.msg);

  bool reset = step.reset;
  switch (step.act) {
    case updateStep::Act::Nothing:
      break;
    case updateStep::Act::Box:
      ports.box(step.kind, step.text);
      break;
    case updateStep::Act::Ask:
      if (ports.box(step.kind, step.text)) {
        // Yes starts the download without a reset, so the updater keeps its phase, and the
        // download reports back through the callback from onChange.
        upd.DownloadAsync(ports.onChange());
      } else {
        reset = true;
      }
      break;
    case updateStep::Act::Install: {
      ports.saveWindow();
      auto swapped = ports.swap();
      // After a successful swap the window is destroyed and the updater is not reset.
      if (swapped) {
        ports.destroyWindow();
        break;
      }
      ports.log("update install failed: " + swapped.error());
      if (!quiet) ports.box(boxKind::Warning, "Update: " + swapped.error());
      reset = true;
      break;
    }
  }
  if (reset) upd.Reset();

  // running_ is cleared before the repost, so the reposted message is handled in full and not
  // swallowed as nested.
  running_ = false;
  if (again_) {
    again_ = false;
    ports.postAgain();
  }
}

}  // namespace ostrevane::desktop
