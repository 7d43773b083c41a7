// The four functions an OpenVR application calls in its loader library: they find
// the installed runtime, load its client library and pass the application's
// requests to the client core.

#include <cstdint>
#include <expected>
#include <mutex>
#include <set>
#include <string>

#include "openvr_loader/client_core.h"
#include "openvr_loader/init_errors.h"
#include "openvr_loader/platform.h"

#ifdef _WIN32
#define OPENVR_LOADER_EXPORT extern "C" __declspec(dllexport)
#else
#define OPENVR_LOADER_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace ostrevane::openvr_loader {
namespace {

struct Client {
  void* library = nullptr;
  ClientCore* core = nullptr;
};

// Guards everything below; the exports may be called from any thread.
std::mutex g_mutex;
Client g_client;
std::uint32_t g_token = 0;
// Texts handed out by the error description; they stay valid for the process's life.
std::set<std::string> g_texts;

std::expected<Client, std::int32_t> openClient() {
  auto runtime = runtimeFolder(systemEnvironment(), kThisPlatform);
  if (!runtime) return std::unexpected(runtime.error());
  void* library = openLibrary(clientLibraryPath(*runtime, kThisPlatform));
  if (library == nullptr) return std::unexpected(kClientLibraryNotFound);
  auto factory = reinterpret_cast<ClientCoreFactory>(librarySymbol(library, kClientFactoryName));
  if (factory == nullptr) {
    closeLibrary(library);
    return std::unexpected(kFactoryNotFound);
  }
  std::int32_t error = 0;
  void* core = factory(kClientCoreVersion, &error);
  if (core == nullptr) {
    closeLibrary(library);
    return std::unexpected(kInterfaceNotFound);
  }
  return Client{library, static_cast<ClientCore*>(core)};
}

void closeClient() {
  if (g_client.library != nullptr) closeLibrary(g_client.library);
  g_client = {};
}

const char* keep(std::string text) {
  constexpr std::size_t kMaxTexts = 1024;
  if (g_texts.size() >= kMaxTexts && !g_texts.contains(text)) return "Unknown OpenVR error";
  return g_texts.insert(std::move(text)).first->c_str();
}

// The runtime's own description when a client library can be reached, else ours.
const char* describe(std::int32_t code) {
  std::string text;
  if (g_client.core != nullptr) {
    if (const char* s = g_client.core->GetEnglishStringForHmdError(code)) text = s;
  } else if (auto client = openClient()) {
    if (const char* s = client->core->GetEnglishStringForHmdError(code)) text = s;
    closeLibrary(client->library);
  }
  if (text.empty()) text = ownInitErrorDescription(code);
  if (text.empty()) text = "Unknown OpenVR error " + std::to_string(code);
  return keep(std::move(text));
}

}  // namespace
}  // namespace ostrevane::openvr_loader

namespace ovl = ostrevane::openvr_loader;

// Starts the runtime for an application of the given type; gives a token that is
// not 0 on success, 0 with *error set otherwise.
OPENVR_LOADER_EXPORT std::uint32_t VR_InitInternal2(std::int32_t* error, std::int32_t applicationType,
                                                    const char* startupInfo) {
  std::lock_guard lock(ovl::g_mutex);
  std::int32_t result = ovl::kInitNone;
  if (ovl::g_client.core == nullptr) {
    auto client = ovl::openClient();
    if (client) {
      ovl::g_client = *client;
    } else {
      result = client.error();
    }
  }
  if (result == ovl::kInitNone) {
    result = ovl::g_client.core->Init(applicationType, startupInfo);
    if (result != ovl::kInitNone) ovl::closeClient();
  }
  if (error != nullptr) *error = result;
  return result == ovl::kInitNone ? ++ovl::g_token : 0;
}

// Ends the runtime and unloads its client library; harmless when not started.
OPENVR_LOADER_EXPORT void VR_ShutdownInternal() {
  std::lock_guard lock(ovl::g_mutex);
  if (ovl::g_client.core != nullptr) ovl::g_client.core->Cleanup();
  ovl::closeClient();
}

// One of the runtime's interfaces ("FnTable:" names give plain function tables);
// null with *error set when it is not offered or the runtime was not started.
OPENVR_LOADER_EXPORT void* VR_GetGenericInterface(const char* nameAndVersion, std::int32_t* error) {
  std::lock_guard lock(ovl::g_mutex);
  std::int32_t ignored = 0;
  if (error == nullptr) error = &ignored;
  if (ovl::g_client.core == nullptr) {
    *error = ovl::kNotInitialised;
    return nullptr;
  }
  *error = ovl::kInitNone;
  return ovl::g_client.core->GetGenericInterface(nameAndVersion, error);
}

// An English description of a start-up error; the text stays valid.
OPENVR_LOADER_EXPORT const char* VR_GetVRInitErrorAsEnglishDescription(std::int32_t error) {
  std::lock_guard lock(ovl::g_mutex);
  return ovl::describe(error);
}
