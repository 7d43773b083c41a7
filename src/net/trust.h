#pragma once
// The certificate authorities HTTPS trusts: the system's. Tests of the HTTPS path trust
// an authority of their own instead, for the whole process; the program never calls
// this. Natively only: WinHTTP takes its authorities from the system store alone.

#include <string>

namespace ostrevane::net {

// Trust only the authorities in pem (PEM certificates) from now on; "" restores the
// system's authorities.
void TrustOnlyForTests(std::string pem);

// The authorities set by TrustOnlyForTests; "" for the system's.
std::string TestAuthorities();

}  // namespace ostrevane::net
