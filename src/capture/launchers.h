#pragma once
// The screen panel's two launchers: they start a video player (VLC) or the default
// browser on a video web site, then take the new program's window as the target on
// their own. How the programs are found and started is decided here over the
// system's answers in launchSystem; launchers_windows.cpp gives the real ones.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "capture/screen_state.h"
#include "capture/window_list.h"
#include "vr/app.h"

namespace ostrevane::capture {

enum class registryHive { localMachine, currentUser, classesRoot };

// What launching asks of the system.
struct launchSystem {
  // A string value of a registry key (value name empty: the default value); none
  // when the key or value cannot be read.
  std::function<std::optional<std::string>(registryHive, const std::string& key, const std::string& value)> registry;
  std::function<std::optional<std::string>(const std::string& name)> environment;
  std::function<bool(const std::string& path)> fileExists;  // its file status can be read
  // Starts a program or opens an address without waiting for it.
  std::function<std::expected<void, std::string>(const std::string& path, const std::string& argument)> start;
  windowsFn windows;   // windowsList
  monitorsFn monitors;  // for setScreenTarget
  std::function<void(std::function<void()>)> spawn;  // runs a task of its own
  std::function<void(std::chrono::nanoseconds)> sleep;
  std::function<vr::steadyTime()> clock;
};

#ifdef _WIN32
// The registry, the environment, the file system, CreateProcessW, the window list,
// detached threads and the system's clock.
launchSystem systemLaunch();
#endif

// What a launcher starts: a program path or an address, and at most one argument.
struct launchTarget {
  std::string path;  // empty: not installed
  std::string argument;
};

struct launcher {
  std::string_view Name;  // on the picker's button and in the status texts
  std::string_view exe;   // whose window to wait for; empty: the default browser's
  launchTarget (*find)(const launchSystem&);
};

// The video web site the BROWSER launcher opens.
inline constexpr std::string_view kVideoSite = "https://www.youtube.com/";

extern const std::array<launcher, 2> launchers;

// vlc.exe from the registry (machine, then user; not checked on disk), else under
// ProgramFiles or ProgramFiles(x86) when the file is there; empty when none.
std::string vlcPath(const launchSystem& sys);

// The program path of a shell command: the quoted text when it starts with a quote,
// else the text up to and including the first ".exe" in any case; empty for none.
std::string commandProgram(std::string_view command);

// The default browser's executable name in lower case; empty when the association
// cannot be read, "." when its command names no program.
std::string defaultBrowserExe(const launchSystem& sys);

// A colon and no backslash: an address for the user's default handler.
bool isAddress(std::string_view path);

// How a program or an address is started with CreateProcessW.
struct processStart {
  std::string application;  // the full path given as the application name
  std::string commandLine;  // every argument quoted, the path first
  std::string folder;       // the working folder; empty: this process's own
};
processStart startFor(const std::string& path, const std::string& argument, const std::string& systemFolder);

// The window a launcher takes among the listed ones: the first of the program (an
// empty exe: of any program) that was not open before the launch; else, once more
// than 2 s have passed and the program is known, the first of its windows that was.
std::optional<vr::screenTarget> pickLaunched(const windowList& windows, const std::string& exe,
                                             const std::set<std::uintptr_t>& open, std::chrono::nanoseconds elapsed);

// Starts launcher `index` and its wait task; run it as a task of its own.
void launch(vr::app& a, int index, const launchSystem& sys);

}  // namespace ostrevane::capture
