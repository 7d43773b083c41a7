// The game keeps its journal open for writing (sharing only reading) while the watcher
// reads it, and replaces snapshots while they may be open.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/utf.h"
#include "ed/journal_folder.h"
#include "ed/state.h"
#include "ed/watch.h"

namespace ostrevane::ed {
namespace {

class gameWriter {
 public:
  explicit gameWriter(const std::string& path)
      : h_(CreateFileW(base::Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~gameWriter() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  void Write(std::string_view text) {
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h_, text.data(), static_cast<DWORD>(text.size()), &n, nullptr));
    ASSERT_EQ(n, text.size());
  }

 private:
  HANDLE h_;
};

TEST(WatcherWindows, ReadsTheJournalThatTheGameHoldsOpen) {
  testing::JournalFolder folder;
  gameWriter game(folder.path("Journal.2024-05-01T100000.01.log"));
  ASSERT_TRUE(game.ok());
  game.Write("{ \"timestamp\":\"2024-05-01T10:00:00Z\", \"event\":\"LoadGame\", \"Ship\":\"adder\" }\r\n");
  State s;
  Watcher w = NewWatcher(folder.path(), s);
  w.Bootstrap();
  EXPECT_EQ(s.Version, 1u);
  // Binary reading: a Ctrl-Z byte (the end of a file in text mode) is only a broken
  // line, and the line after it is read.
  game.Write("\x1a broken\r\n");
  game.Write("{ \"timestamp\":\"2024-05-01T10:00:01Z\", \"event\":\"Docked\", \"StationName\":\"A\", \"MarketID\":2 }\r\n");
  EXPECT_TRUE(w.Poll());
  EXPECT_EQ(s.Version, 2u);
  EXPECT_EQ(s.DockedMarket, 2);
  game.Write("{ \"timestamp\":\"2024-05-01T10:00:02Z\", \"event\":\"Undocked\" }\r\n");
  EXPECT_TRUE(w.Poll());
  EXPECT_EQ(s.DockedMarket, 0);
}

}  // namespace
}  // namespace ostrevane::ed
