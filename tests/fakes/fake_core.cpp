// The stand-in runtime's client core: what VRClientCoreFactory hands out for
// "IVRClientCore_003", with its seven virtual functions in the runtime's order.

#include <cstring>

#include "fakes/fake_state.h"
#include "fakes/fake_tables.h"

namespace ostrevane::fakes {
namespace {

// Error code given when the factory name does not match or no method table carries the requested
// name.
constexpr std::int32_t kInterfaceNotFound = 105;

// A null pointer is logged as null and a string in quotes, so call lines tell a null argument from
// an empty one.
std::string quoted(const char* s) { return s == nullptr ? "null" : format("\"%s\"", s); }

class Core {
 public:
  // The scripted failure for "Init" sets the result, and only a zero result marks the runtime
  // running. A failed Init leaves it stopped, so a second Init after it is no violation. An Init
  // while running is recorded as a violation but still goes ahead.
  virtual std::int32_t Init(std::int32_t applicationType, const char* startupInfo) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    std::int32_t result = scriptedFailure(s, "Init").value_or(0);
    logCall(s, format("Init %d %s -> %d", applicationType, quoted(startupInfo).c_str(), result));
    if (s.running) violation(s, "Init while the runtime runs");
    if (result == 0) s.running = true;
    return result;
  }

  // Overlay records are dropped here, so none outlives a session. A second Cleanup in a row is a
  // violation.
  virtual void Cleanup() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    logCall(s, "Cleanup");
    if (!s.running) violation(s, "Cleanup while the runtime is not running");
    s.running = false;
    s.overlays.clear();
  }

  virtual std::int32_t IsInterfaceVersionValid(const char* version) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    // Scripted failures play no part here: a version is valid only when a table named "FnTable:"
    // plus that version exists.
    bool valid = version != nullptr && tableNamed(std::string("FnTable:") + version) != nullptr;
    logCall(s, format("IsInterfaceVersionValid %s -> %d", quoted(version).c_str(), valid));
    return valid;
  }

  virtual void* GetGenericInterface(const char* nameAndVersion, std::int32_t* error) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    std::string name = nameAndVersion != nullptr ? nameAndVersion : "";
    void* table = nullptr;
    // A scripted failure under the full name skips the lookup and returns a null table. The
    // running check below is made whether or not the call fails.
    std::int32_t result = scriptedFailure(s, name).value_or(0);
    if (result == 0) {
      table = tableNamed(name);
      if (table == nullptr) result = kInterfaceNotFound;
    }
    if (!s.running) violation(s, "GetGenericInterface " + name + " while the runtime is not running");
    logCall(s, format("GetGenericInterface %s -> %d", quoted(nameAndVersion).c_str(), result));
    if (error != nullptr) *error = result;
    return table;
  }

  virtual bool BIsHmdPresent() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    logCall(s, "BIsHmdPresent");
    return true;
  }

  virtual const char* GetEnglishStringForHmdError(std::int32_t error) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    logCall(s, format("GetEnglishStringForHmdError %d", error));
    // keepText stores the string in the shared state, so the returned pointer stays valid after
    // the call returns.
    return keepText(s, format("stand-in error %d", error));
  }

  virtual const char* GetIDForVRInitError(std::int32_t error) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    logCall(s, format("GetIDForVRInitError %d", error));
    return keepText(s, format("VRInitError_%d", error));
  }
};

// The only core: the factory hands out its address, so the caller reaches these virtual functions
// through Core's table.
Core g_core;

}  // namespace
}  // namespace ostrevane::fakes

FAKEVR_EXPORT void* VRClientCoreFactory(const char* name, std::int32_t* error) {
  using namespace ostrevane::fakes;
  auto& s = state();
  std::lock_guard lock(s.mu);
  std::int32_t result = scriptedFailure(s, "VRClientCoreFactory").value_or(0);
  // A scripted failure wins over the name check. Only when none is due must the name be exactly
  // "IVRClientCore_003".
  if (result == 0 && (name == nullptr || std::strcmp(name, "IVRClientCore_003") != 0)) {
    result = kInterfaceNotFound;
  }
  logCall(s, format("VRClientCoreFactory %s -> %d", quoted(name).c_str(), result));
  if (error != nullptr) *error = result;
  return result == 0 ? &g_core : nullptr;
}
