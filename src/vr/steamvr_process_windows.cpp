/*
 * Reports whether a SteamVR server is running by walking a Windows process snapshot and testing
 * each executable name with isSteamVRServer.
 */
#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include "base/utf.h"
#include "vr/steamvr_process.h"

namespace ostrevane::vr {

bool steamVRRunning() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize holds the structure's size.
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
    found = isSteamVRServer(base::Narrow(entry.szExeFile));
  }
  // The snapshot handle is closed on every path that opened it.
  CloseHandle(snapshot);
  return found;
}

}  // namespace ostrevane::vr
