#pragma once
// The object a SteamVR client library hands out for "IVRClientCore_003": its
// virtual functions in the runtime's order. No destructor is declared, so the
// table holds exactly these seven entries; the object belongs to the library.

#include <cstdint>

namespace ostrevane::openvr_loader {

inline constexpr const char* kClientCoreVersion = "IVRClientCore_003";
inline constexpr const char* kClientFactoryName = "VRClientCoreFactory";

class ClientCore {
 public:
  virtual std::int32_t Init(std::int32_t applicationType, const char* startupInfo) = 0;
  virtual void Cleanup() = 0;
  virtual std::int32_t IsInterfaceVersionValid(const char* version) = 0;
  virtual void* GetGenericInterface(const char* nameAndVersion, std::int32_t* error) = 0;
  virtual bool BIsHmdPresent() = 0;
  virtual const char* GetEnglishStringForHmdError(std::int32_t error) = 0;
  virtual const char* GetIDForVRInitError(std::int32_t error) = 0;

 protected:
  ClientCore() = default;
  ClientCore(const ClientCore&) = default;
  ClientCore& operator=(const ClientCore&) = default;
  ~ClientCore() = default;
};

// The client library's exported factory.
using ClientCoreFactory = void* (*)(const char* name, std::int32_t* error);

}  // namespace ostrevane::openvr_loader
