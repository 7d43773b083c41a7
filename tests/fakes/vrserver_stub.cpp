// Stands in for SteamVR's server process: a program named vrserver.exe that waits
// until it is ended (at most a minute).

#include <windows.h>

int main() {
  Sleep(60000);
  return 0;
}
