#pragma once
// The control window's answer to the update message: by the updater's phase it
// shows a message box, asks whether to install, or installs the finished
// download and ends the program.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "update/updater.h"

namespace ostrevane::desktop {

inline constexpr const char* kUpdateCaption = "Ostrevane VR update";

// Message-box kinds and their MessageBoxW flags.
enum class boxKind : unsigned { Warning = 0x30, Information = 0x40, Question = 0x44 };

// What one update message asks of the window, decided from the updater's state.
struct updateStep {
  enum class Act { Nothing, Box, Ask, Install };
  Act act = Act::Nothing;
  boxKind kind = boxKind::Information;
  std::string text;
  bool reset = false;  // Reset the updater afterwards (after a box; after a No)
};
updateStep decideUpdate(const update::Snapshot& snap, bool quiet, std::string_view version);

// The window's side of the dialogs.
struct updatePorts {
  std::function<bool(boxKind kind, const std::string& text)> box;  // true for Yes
  std::function<void()> saveWindow;
  std::function<std::expected<void, std::string>()> swap;  // SwapAndRestart
  std::function<void()> destroyWindow;
  std::function<void()> postAgain;           // posts the update message once more
  std::function<update::OnChange()> onChange;  // the callback handed to DownloadAsync
  std::function<void(std::string_view)> log;
};

// onUpdate with its guard: a message box's modal loop dispatches queued update
// messages, so a call can arrive while another one waits for an answer. The
// nested call only notes that a message came; when the outer call ends it posts
// the message once more, so the latest phase is acted on.
class updateDialogs {
 public:
  void onUpdate(update::State& upd, const updatePorts& ports, std::string_view version);

 private:
  bool running_ = false;
  bool again_ = false;
};

}  // namespace ostrevane::desktop
