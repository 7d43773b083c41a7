#pragma once
// Stand-in objects of the window capture for native tests: a D3D11 device and
// context, the Windows Runtime device wrapper, the capture item, frame pool,
// session and frames, each with a method table of its own. Every call checks its
// slot and its arguments (a wrong one is a violation), any step can be made to
// fail, and every object counts its references, so a test can show that each path
// releases what it took.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/wgc.h"

namespace ostrevane::fakes {

struct FakeComObject;

// Call i of a list of calls, or "(none)".
inline std::string firstOf(const std::vector<std::string>& calls, std::size_t i = 0) {
  return i < calls.size() ? calls[i] : "(none)";
}

class FakeCapture {
 public:
  // Only one stand-in is current at a time: the free procedures reach it.
  FakeCapture();
  ~FakeCapture();
  FakeCapture(const FakeCapture&) = delete;
  FakeCapture& operator=(const FakeCapture&) = delete;

  // The procedures of this stand-in, as the engine takes them.
  const capture::wgcSystem& system() const { return system_; }

  // Forgets failures, queued frames and calls, and answers as it started.
  void reset();

  // Makes a step fail with hr, after `skip` good calls, `count` times (-1: for
  // ever). A result that is not negative makes the step succeed without an object.
  // Steps: "D3D11CreateDevice", "CreateDirect3D11DeviceFromDXGIDevice",
  // "WindowsCreateString", "RoGetActivationFactory <class>", "CreateForWindow",
  // "CreateForMonitor", "CreateFreeThreaded", "CreateCaptureSession",
  // "StartCapture", "TryGetNextFrame", "get_Surface", "GetInterface",
  // "CreateTexture2D", "Map", and "QueryInterface <interface>".
  void fail(const std::string& step, std::int32_t hr, int count = -1, int skip = 0);
  // Sessions answer neither IGraphicsCaptureSession2 nor IGraphicsCaptureSession3.
  void withoutSessionSwitches() { sessionSwitches_ = false; }
  // The size that new capture items report.
  void setItemSize(int w, int h) { itemSize_ = {w, h}; }
  // TryGetNextFrame gives the queued frames in order, each of this content size;
  // with none queued it gives no frame.
  void queueFrame(int w, int h) { frames_.push_back({w, h}); }
  std::size_t framesQueued() const { return frames_.size(); }

  // What the engine asked, in order ("CreateFreeThreaded 800x600", "Close IGraphicsCaptureSession").
  std::vector<std::string> takeCalls();
  // Broken conventions: unexpected slots, wrong arguments, over-releases.
  const std::vector<std::string>& violations() const { return violations_; }
  // The kinds of the objects still referenced, sorted.
  std::vector<std::string> alive() const;

  struct Copy {
    void* dst;
    void* src;
    std::uint32_t w, h;
  };
  std::vector<Copy> copies;
  std::vector<vr::textureDesc> created;  // CreateTexture2D's descriptions
  int flushes = 0;
  // What mapping a staging texture gives: B8G8R8A8 rows of this pitch ("Map" can fail).
  struct Mapped {
    std::vector<std::uint8_t> bytes;
    std::uint32_t pitch = 0;
  } mapped;

  // --- used by the stand-in's own methods ---
  FakeComObject* make(const std::string& kind, capture::sizeInt32 size = {});
  // The failure of a step, when it is due now.
  bool failing(const std::string& step, std::int32_t& hr);
  void call(std::string text) { calls_.push_back(std::move(text)); }
  void violation(std::string text) { violations_.push_back(std::move(text)); }
  bool sessionSwitches() const { return sessionSwitches_; }
  capture::sizeInt32 itemSize() const { return itemSize_; }
  bool nextFrame(capture::sizeInt32& content);

 private:
  struct failure {
    std::int32_t hr;
    int skip;
    int count;
  };
  capture::wgcSystem system_;
  std::map<std::string, failure> failures_;
  std::deque<std::unique_ptr<FakeComObject>> objects_;
  std::deque<capture::sizeInt32> frames_;
  std::vector<std::string> calls_;
  std::vector<std::string> violations_;
  capture::sizeInt32 itemSize_{800, 600};
  bool sessionSwitches_ = true;
};

// One stand-in object: its method table first, as COM lays it out.
struct FakeComObject {
  const void* const* table;
  FakeCapture* world;
  std::string kind;
  int refs = 1;
  capture::sizeInt32 size;  // item: its size; pool: its buffers; frame: its content; textures: theirs
  capture::sizeInt32 buffers;  // frame: the pool's buffer size when it was taken
  std::string closes;          // IClosable: the kind of the object it closes
  std::u16string text;         // HSTRING
};

}  // namespace ostrevane::fakes
