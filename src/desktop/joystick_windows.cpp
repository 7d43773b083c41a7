/*
 * Answers the joystick queries through winmm: a button mask from joyGetPosEx, and a maker, product
 * and name from joyGetDevCapsW, each giving none when the call reports any error.
 */
#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include <cwchar>

#include "base/utf.h"
#include "desktop/joystick_windows.h"

namespace ostrevane::desktop {

std::optional<std::uint32_t> systemJoysticks::buttons(int id) {
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNBUTTONS;
  if (joyGetPosEx(static_cast<UINT>(id), &info) != JOYERR_NOERROR) return std::nullopt;
  return static_cast<std::uint32_t>(info.dwButtons);
}

std::optional<joyIdentity> systemJoysticks::ident(int id) {
  JOYCAPSW caps{};
  if (joyGetDevCapsW(static_cast<UINT_PTR>(id), &caps, sizeof caps) != JOYERR_NOERROR) return std::nullopt;
  joyIdentity who;
  who.mid = caps.wMid;
  who.pid = caps.wPid;
  // wcsnlen keeps the read inside the MAXPNAMELEN-wide buffer, even for a name that fills it,
  // before the wide name is narrowed.
  who.name = base::Narrow(std::wstring(caps.szPname, wcsnlen(caps.szPname, MAXPNAMELEN)));
  return who;
}

}  // namespace ostrevane::desktop
