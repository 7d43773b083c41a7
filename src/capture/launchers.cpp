/*
 * Runs the screen panel's launchers. launch takes a row of the launchers table, asks the row's
 * find function for a path and records the windows already open. It then starts the program and
 * hands waitForWindow to a task of its own, which polls pickLaunched until a window of the
 * expected executable appears. Every system call goes through the launchSystem passed in, so the
 * same logic runs against a test double.
 */
#include "capture/launchers.h"

#include "base/command_line.h"

namespace ostrevane::capture {
namespace {

using namespace std::chrono_literals;

// Together with kWaitStep this allows about 40 polls of the window list before the user is asked
// to pick.
constexpr auto kWaitLimit = 20s;
constexpr auto kWaitStep = 500ms;
// Before this much time has passed, a window that was open before the launch is not taken, which
// leaves the new process time to show its own window.
constexpr auto kTakeOpenAfter = 2s;

launchTarget findVLC(const launchSystem& sys) { return {vlcPath(sys), ""}; }
launchTarget findVideoSite(const launchSystem&) { return {std::string(kVideoSite), ""}; }

// Waits for the launched program's window and makes it the target.
void waitForWindow(vr::app& a, const std::string& name, const std::string& exe, const std::set<std::uintptr_t>& open,
                   const launchSystem& sys) {
  const vr::steadyTime begin = sys.clock();
  while (sys.clock() - begin < kWaitLimit) {
    sys.sleep(kWaitStep);
    if (auto picked = pickLaunched(sys.windows(), exe, open, sys.clock() - begin)) {
      setScreenTarget(a, *picked, sys.monitors);
      return;
    }
  }
  // Reached only when the limit passed with no match; the held status stays over the capture
  // task's waiting texts.
  holdScreenStatus(a, "PICK " + name + "'S WINDOW BELOW");
}

}  // namespace

const std::array<launcher, 2> launchers = {{
    {"VLC", "vlc.exe", &findVLC},
    {"BROWSER", "", &findVideoSite},
}};

std::string vlcPath(const launchSystem& sys) {
  // The machine-wide install is checked before the per-user one, and a registry value is returned
  // without checking the file.
  for (registryHive hive : {registryHive::localMachine, registryHive::currentUser}) {
    auto value = sys.registry(hive, "SOFTWARE\\VideoLAN\\VLC", "");
    if (value && !value->empty()) return *value;
  }
  // A folder whose variable is missing or empty is skipped, so no candidate is built from an empty
  // root.
  for (const char* folder : {"ProgramFiles", "ProgramFiles(x86)"}) {
    auto root = sys.environment(folder);
    if (!root || root->empty()) continue;
    std::string candidate = *root + "\\VideoLAN\\VLC\\vlc.exe";
    if (sys.fileExists(candidate)) return candidate;
  }
  return "";
}

std::string commandProgram(std::string_view command) {
  while (!command.empty() && std::string_view(" \t\r\n").find(command.front()) != std::string_view::npos) {
    command.remove_prefix(1);
  }
  if (command.starts_with('"')) {
    const std::size_t close = command.find('"', 1);
    // For "\"D:\\b\\b.exe\" --x" this gives D:\\b\\b.exe; an unclosed quote gives an empty string.
    return close == std::string_view::npos ? "" : std::string(command.substr(1, close - 1));
  }
  // An unquoted command is cut after the first ".exe" in any case, keeping the original case:
  // "D:\\B\\B.EXE -x" gives "D:\\B\\B.EXE".
  for (std::size_t i = 0; i + 4 <= command.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < 4 && match; ++k) {
      char c = command[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      match = c == ".exe"[k];
    }
    if (match) return std::string(command.substr(0, i + 4));
  }
  return "";
}

std::string defaultBrowserExe(const launchSystem& sys) {
  auto progId = sys.registry(registryHive::currentUser,
                             "Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\https\\UserChoice",
                             "ProgId");
  // The user's choice for https links names a class whose open command holds the browser's
  // program.
  if (!progId || progId->empty()) return "";
  auto command = sys.registry(registryHive::classesRoot, *progId + "\\shell\\open\\command", "");
  if (!command) return "";
  return exeName(commandProgram(*command));
}

bool isAddress(std::string_view path) {
  return path.find(':') != std::string_view::npos && path.find('\\') == std::string_view::npos;
}

processStart startFor(const std::string& path, const std::string& argument, const std::string& systemFolder) {
  processStart s;
  if (isAddress(path)) {
    // Addresses are opened by rundll32 from the system folder with FileProtocolHandler, which
    // passes them to the default handler; the argument is not used here.
    s.application = systemFolder + "\\rundll32.exe";
    s.commandLine = base::QuoteArgumentAlways(s.application);
    for (std::string_view part : {std::string_view("url.dll,FileProtocolHandler"), std::string_view(path)}) {
      s.commandLine += ' ';
      s.commandLine += base::QuoteArgumentAlways(part);
    }
    return s;
  }
  s.application = path;
  s.commandLine = base::QuoteArgumentAlways(path);
  if (!argument.empty()) {
    s.commandLine += ' ';
    s.commandLine += base::QuoteArgumentAlways(argument);
  }
  const std::size_t cut = path.find_last_of("\\/");
  // The working folder is the program's own, and a program at a drive's root keeps the backslash:
  // "D:\\b.exe" gives "D:\\", while "D:\\v\\b.exe" gives "D:\\v".
  if (cut != std::string::npos) s.folder = path.substr(0, cut == 2 && path[1] == ':' ? 3 : cut);
  return s;
}

std::optional<vr::screenTarget> pickLaunched(const windowList& windows, const std::string& exe,
                                             const std::set<std::uintptr_t>& open, std::chrono::nanoseconds elapsed) {
  const vr::screenTarget* wasOpen = nullptr;
  for (const vr::screenTarget& w : windows) {
    if (!exe.empty() && w.exe != exe) continue;
    if (!open.contains(w.hwnd)) return w;
    if (wasOpen == nullptr) wasOpen = &w;
  }
  // Without the program's name every window matches: only a new one is safe to take.
  if (wasOpen != nullptr && !exe.empty() && elapsed > kTakeOpenAfter) return *wasOpen;
  return std::nullopt;
}

void launch(vr::app& a, int index, const launchSystem& sys) {
  if (index < 0 || index >= static_cast<int>(launchers.size())) return;
  const launcher& row = launchers[static_cast<std::size_t>(index)];
  const std::string name(row.Name);
  // A row with an empty exe waits for the default browser's executable, which is read before the
  // start.
  const std::string exe = row.exe.empty() ? defaultBrowserExe(sys) : std::string(row.exe);
  const launchTarget target = row.find(sys);
  if (target.path.empty()) {
    holdScreenStatus(a, name + " ISN'T INSTALLED");
    return;
  }
  std::set<std::uintptr_t> open;
  // The snapshot is taken before start so that the new window is the one not in it.
  for (const vr::screenTarget& w : sys.windows()) open.insert(w.hwnd);
  if (auto started = sys.start(target.path, target.argument); !started) {
    a.log("screen: launch " + name + ": " + started.error());
    holdScreenStatus(a, "COULDN'T START " + name);
    return;
  }
  a.log("screen: launched " + name);
  setScreenStatus(a, "STARTING " + name + "...", false);
  // The task gets its own copies of name, exe, open and sys; only the app is shared by reference,
  // so the app must outlive the wait.
  sys.spawn([&a, name, exe, open, sys] { waitForWindow(a, name, exe, open, sys); });
}

}  // namespace ostrevane::capture
