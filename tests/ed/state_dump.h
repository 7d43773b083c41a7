/*
 * Turns a State, or one commander's part of it, into text with one "path = value" line per leaf
 * field, so two replays can be compared as plain strings and firstDifference can report the first
 * field where they part. Each put overload writes one type and calls put again for its members
 * with a longer path, such as State.Sys.Bodies[3].Name, all appending to one buffer. Containers
 * write a .size line before their elements, and an empty optional or null pointer writes "absent".
 * Struct overloads list their fields through a macro, and a field not listed there is never
 * written, so never compared.
 */
#pragma once
// Every field of a State written out as text, one "path = value" line each, so that two
// replays can be compared field by field and a difference names the field.

#include <charconv>
#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/state.h"

namespace ostrevane::ed::testing {

// Each put writes one value under path p; a composite value calls put again for its parts,
// extending p with .field, [index] or [key].
class StateDump {
 public:
  // Lines "path = value" in field order; maps in key order.
  static std::string Of(const State& s) {
    // A new dumper per call keeps out_ empty at the start, so each result holds exactly one dump.
    StateDump d;
    d.state(s);
    return d.out_;
  }
  // The fields of one commander's part alone.
  static std::string Of(const commanderPart& c) {
    StateDump d;
    // Rooted at "State" like the full dump, so a part dumped alone lines up line for line with the
    // opening part of a State's dump.
    d.part("State", c);
    return d.out_;
  }

 private:
  // Every output line goes through here, which keeps the "path = value" shape that firstDifference
  // compares.
  void line(const std::string& path, std::string_view value) {
    out_.append(path).append(" = ").append(value).push_back('\n');
  }

  void put(const std::string& p, bool v) { line(p, v ? "true" : "false"); }
  // Integers of any width print in decimal through std::to_string; bool is excluded here and keeps
  // the overload above.
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  void put(const std::string& p, T v) {
    line(p, std::to_string(v));
  }
  void put(const std::string& p, double v) {
    // 32 bytes exceed the longest shortest form a double can take, so to_chars has room and r.ptr
    // marks the end of the text.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest form: equal text, equal bits
    line(p, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  }
  // Strings are quoted, so an empty string prints "" and cannot be read as an absent value.
  void put(const std::string& p, const std::string& v) { line(p, '"' + v + '"'); }
  void put(const std::string& p, std::string_view v) { line(p, '"' + std::string(v) + '"'); }
  void put(const std::string& p, const base::Time& t) {
    // A zero time prints as "zero"; others print with nanoseconds, so two times that differ below
    // a second still differ as text.
    line(p, t.IsZero() ? "zero" : base::FormatRfc3339Nano(t));
  }
  template <typename T, std::size_t N>
  void put(const std::string& p, const std::array<T, N>& v) {
    // An array's length is part of its type, so no .size line is written, only one line per index.
    for (std::size_t i = 0; i < N; ++i) put(p + "[" + std::to_string(i) + "]", v[i]);
  }
  template <typename A, typename B>
  void put(const std::string& p, const std::pair<A, B>& v) {
    put(p + ".first", v.first);
    put(p + ".second", v.second);
  }
  template <typename T>
  void put(const std::string& p, const std::optional<T>& v) {
    if (v) put(p, *v);
    else line(p, "absent");
  }
  // The pointee is written, not the address, so two States built apart compare equal when the
  // objects they own match.
  template <typename T>
  void put(const std::string& p, const std::unique_ptr<T>& v) {
    if (v) put(p, *v);
    else line(p, "absent");
  }
  template <typename T>
  void put(const std::string& p, const std::vector<T>& v) {
    // The size line comes first, so lists of different lengths already differ there, before any
    // element is compared.
    line(p + ".size", std::to_string(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) put(p + "[" + std::to_string(i) + "]", v[i]);
  }
  template <typename K, typename V, typename C>
  void put(const std::string& p, const std::map<K, V, C>& m) {
    line(p + ".size", std::to_string(m.size()));
    // std::map visits keys in comparator order, so two maps with the same contents dump alike
    // whatever order they were filled in.
    for (const auto& [k, v] : m) put(p + "[" + key(k) + "]", v);
  }
  template <typename K, typename C>
  void put(const std::string& p, const std::set<K, C>& m) {
    line(p + ".size", std::to_string(m.size()));
    // A set lists each member as a key with the value "present".
    for (const auto& k : m) line(p + "[" + key(k) + "]", "present");
  }
  // Text keys are quoted and integral keys written bare inside the brackets, as in Bodies[3].
  static std::string key(const std::string& k) { return '"' + k + '"'; }
  template <std::integral K>
  static std::string key(K k) {
    return std::to_string(k);
  }

// Needs p and v in scope: writes field f of v under p.f, the name spelled as in the code through
// the # operator.
#define OSTREVANE_PUT(field) put(p + "." #field, v.field)
  // Only the fields listed here are written; a member of Body not named in this list goes unseen
  // by every comparison.
  void put(const std::string& p, const Body& v) {
    OSTREVANE_PUT(ID); OSTREVANE_PUT(Name); OSTREVANE_PUT(Short); OSTREVANE_PUT(Star);
    OSTREVANE_PUT(Class); OSTREVANE_PUT(Terraformable); OSTREVANE_PUT(DistLS);
    OSTREVANE_PUT(Landable); OSTREVANE_PUT(Mass); OSTREVANE_PUT(WasDiscovered);
    OSTREVANE_PUT(WasMapped); OSTREVANE_PUT(WasFootfalled); OSTREVANE_PUT(FootfallKnown);
    OSTREVANE_PUT(NavBeacon); OSTREVANE_PUT(Mapped); OSTREVANE_PUT(Efficient); OSTREVANE_PUT(Bio);
    OSTREVANE_PUT(Genuses);
  }
  void put(const std::string& p, const GenusRef& v) { OSTREVANE_PUT(Key); OSTREVANE_PUT(Name); }
  void put(const std::string& p, const System& v) {
    OSTREVANE_PUT(Name); OSTREVANE_PUT(Addr); OSTREVANE_PUT(StarClass); OSTREVANE_PUT(Population);
    // Bodies goes through the map overload and then the overload for its element type, so each
    // body gets its own block of lines.
    OSTREVANE_PUT(Honked); OSTREVANE_PUT(BodyCount); OSTREVANE_PUT(AllFound); OSTREVANE_PUT(Bodies);
  }
  void put(const std::string& p, const unsoldBody& v) { OSTREVANE_PUT(Value); }
  void put(const std::string& p, const unsoldSystem& v) {
    OSTREVANE_PUT(Bodies); OSTREVANE_PUT(Shares); OSTREVANE_PUT(Counted); OSTREVANE_PUT(Arrival);
    OSTREVANE_PUT(ArrivalFirst);
  }
  void put(const std::string& p, const Bio& v) {
    OSTREVANE_PUT(Species); OSTREVANE_PUT(Variant); OSTREVANE_PUT(BodyID); OSTREVANE_PUT(Samples);
    OSTREVANE_PUT(Value); OSTREVANE_PUT(Points); OSTREVANE_PUT(Range);
  }
  void put(const std::string& p, const Status& v) {
    OSTREVANE_PUT(Flags); OSTREVANE_PUT(Flags2); OSTREVANE_PUT(Fuel); OSTREVANE_PUT(HasFuel);
    OSTREVANE_PUT(Lat); OSTREVANE_PUT(Lon); OSTREVANE_PUT(HasLatLon); OSTREVANE_PUT(Body);
    OSTREVANE_PUT(Radius); OSTREVANE_PUT(Balance); OSTREVANE_PUT(Destination);
    OSTREVANE_PUT(GuiFocus); OSTREVANE_PUT(At);
  }
  void put(const std::string& p, const Hop& v) {
    OSTREVANE_PUT(Name); OSTREVANE_PUT(Addr); OSTREVANE_PUT(StarClass);
  }
  void put(const std::string& p, const Kill& v) {
    OSTREVANE_PUT(At); OSTREVANE_PUT(Ship); OSTREVANE_PUT(Rank); OSTREVANE_PUT(Reward);
    OSTREVANE_PUT(Kind); OSTREVANE_PUT(XP);
  }
  void put(const std::string& p, const Combat& v) {
    OSTREVANE_PUT(Kills); OSTREVANE_PUT(UnclaimedBounty); OSTREVANE_PUT(UnclaimedBonds);
    OSTREVANE_PUT(Log);
  }
  void put(const std::string& p, const Target& v) {
    OSTREVANE_PUT(At); OSTREVANE_PUT(Ship); OSTREVANE_PUT(Pilot); OSTREVANE_PUT(Rank);
    OSTREVANE_PUT(ScanStage); OSTREVANE_PUT(Shield); OSTREVANE_PUT(Hull); OSTREVANE_PUT(Legal);
    OSTREVANE_PUT(Bounty); OSTREVANE_PUT(Faction);
  }
  void put(const std::string& p, const targetSeen& v) {
    OSTREVANE_PUT(rank); OSTREVANE_PUT(at); OSTREVANE_PUT(name);
  }
  void put(const std::string& p, const combatPoint& v) {
    OSTREVANE_PUT(at); OSTREVANE_PUT(rank); OSTREVANE_PUT(prog); OSTREVANE_PUT(cumW);
  }
  void put(const std::string& p, const Mission& v) {
    OSTREVANE_PUT(ID); OSTREVANE_PUT(Kind); OSTREVANE_PUT(Title); OSTREVANE_PUT(Giver);
    OSTREVANE_PUT(Target); OSTREVANE_PUT(TargetType); OSTREVANE_PUT(System);
    OSTREVANE_PUT(Station); OSTREVANE_PUT(Commodity); OSTREVANE_PUT(Count); OSTREVANE_PUT(Need);
    OSTREVANE_PUT(Kills); OSTREVANE_PUT(Reward); OSTREVANE_PUT(Donation); OSTREVANE_PUT(Accepted);
    OSTREVANE_PUT(Expiry); OSTREVANE_PUT(Wing); OSTREVANE_PUT(Massacre); OSTREVANE_PUT(Thargoid);
    OSTREVANE_PUT(Done); OSTREVANE_PUT(ReturnTo); OSTREVANE_PUT(ReturnSys);
    OSTREVANE_PUT(Assisted); OSTREVANE_PUT(Delivered); OSTREVANE_PUT(Total);
  }
  void put(const std::string& p, const costBasis& v) { OSTREVANE_PUT(Count); OSTREVANE_PUT(Cost); }
  // A Trade is compared by its basis alone; nothing else it holds is written.
  void put(const std::string& p, const Trade& v) { OSTREVANE_PUT(basis); }
  void put(const std::string& p, const MarketItem& v) {
    OSTREVANE_PUT(Name); OSTREVANE_PUT(Label); OSTREVANE_PUT(Category); OSTREVANE_PUT(Buy);
    OSTREVANE_PUT(Sell); OSTREVANE_PUT(Mean); OSTREVANE_PUT(Stock); OSTREVANE_PUT(Demand);
    OSTREVANE_PUT(Rare);
  }
  void put(const std::string& p, const Market& v) {
    OSTREVANE_PUT(ID); OSTREVANE_PUT(Station); OSTREVANE_PUT(Type); OSTREVANE_PUT(System);
    OSTREVANE_PUT(At); OSTREVANE_PUT(Items);
  }
  void put(const std::string& p, const CargoItem& v) {
    OSTREVANE_PUT(Name); OSTREVANE_PUT(Label); OSTREVANE_PUT(Count); OSTREVANE_PUT(Stolen);
    OSTREVANE_PUT(Mission); OSTREVANE_PUT(MissionID);
  }
  void put(const std::string& p, const Carrier& v) {
    OSTREVANE_PUT(ID); OSTREVANE_PUT(Callsign); OSTREVANE_PUT(Name); OSTREVANE_PUT(Tritium);
    OSTREVANE_PUT(Balance); OSTREVANE_PUT(Available); OSTREVANE_PUT(FreeSpace);
    OSTREVANE_PUT(Docking); OSTREVANE_PUT(System); OSTREVANE_PUT(SystemAddr);
    OSTREVANE_PUT(JumpTo); OSTREVANE_PUT(Departure); OSTREVANE_PUT(Arrival); OSTREVANE_PUT(Updated);
  }
  void put(const std::string& p, const ColonyNeed& v) {
    OSTREVANE_PUT(Key); OSTREVANE_PUT(Label); OSTREVANE_PUT(Required); OSTREVANE_PUT(Provided);
    OSTREVANE_PUT(Payment);
  }
  void put(const std::string& p, const Site& v) {
    OSTREVANE_PUT(MarketID); OSTREVANE_PUT(Name); OSTREVANE_PUT(Kind); OSTREVANE_PUT(System);
    OSTREVANE_PUT(SystemAddr); OSTREVANE_PUT(Progress); OSTREVANE_PUT(Complete);
    OSTREVANE_PUT(Failed); OSTREVANE_PUT(Needs); OSTREVANE_PUT(Snapshot); OSTREVANE_PUT(Touched);
    OSTREVANE_PUT(YouGave); OSTREVANE_PUT(Known);
  }
  void put(const std::string& p, const Claim& v) {
    OSTREVANE_PUT(System); OSTREVANE_PUT(Addr); OSTREVANE_PUT(At);
  }
  void put(const std::string& p, const Refined& v) {
    OSTREVANE_PUT(Key); OSTREVANE_PUT(Label); OSTREVANE_PUT(Tons); OSTREVANE_PUT(Last);
  }
  void put(const std::string& p, const ProspectMat& v) {
    OSTREVANE_PUT(Key); OSTREVANE_PUT(Label); OSTREVANE_PUT(Pct);
  }
  void put(const std::string& p, const Prospect& v) {
    OSTREVANE_PUT(Materials); OSTREVANE_PUT(Content); OSTREVANE_PUT(Motherlode);
    OSTREVANE_PUT(Remaining); OSTREVANE_PUT(At);
  }
  void put(const std::string& p, const Mining& v) {
    OSTREVANE_PUT(Start); OSTREVANE_PUT(Last); OSTREVANE_PUT(Refined); OSTREVANE_PUT(Prospect);
    OSTREVANE_PUT(launches);
  }
  void put(const std::string& p, const Controller& v) { OSTREVANE_PUT(Item); OSTREVANE_PUT(MaxActive); }
  void put(const std::string& p, const EngineerStatus& v) { OSTREVANE_PUT(Progress); OSTREVANE_PUT(Rank); }

  void put(const std::string& p, const commanderID& v) { OSTREVANE_PUT(FID); OSTREVANE_PUT(Name); }

  // Used for the State itself and for each entry of others; a State binds here as its
  // commanderPart, so its own part comes first in every full dump.
  void part(const std::string& p, const commanderPart& v) {
    OSTREVANE_PUT(ShipType); OSTREVANE_PUT(FuelCap); OSTREVANE_PUT(FuelLevel);
    OSTREVANE_PUT(MaxJump); OSTREVANE_PUT(CargoCap); OSTREVANE_PUT(Rank); OSTREVANE_PUT(Progress);
    OSTREVANE_PUT(Sys); OSTREVANE_PUT(Near); OSTREVANE_PUT(Docked); OSTREVANE_PUT(Station);
    OSTREVANE_PUT(FuelUsed); OSTREVANE_PUT(Bio); OSTREVANE_PUT(unsold);
    OSTREVANE_PUT(UnsoldBio); OSTREVANE_PUT(UnsoldBioValue); OSTREVANE_PUT(nextStar);
    OSTREVANE_PUT(nextStarSys); OSTREVANE_PUT(shipID); OSTREVANE_PUT(targets);
    OSTREVANE_PUT(combatPts); OSTREVANE_PUT(cumW); OSTREVANE_PUT(Combat); OSTREVANE_PUT(Target);
    OSTREVANE_PUT(Trade); OSTREVANE_PUT(Cargo); OSTREVANE_PUT(DockedMarket); OSTREVANE_PUT(Carrier);
    OSTREVANE_PUT(missions); OSTREVANE_PUT(mats); OSTREVANE_PUT(matsKnown); OSTREVANE_PUT(analysed);
    OSTREVANE_PUT(locker); OSTREVANE_PUT(backpack); OSTREVANE_PUT(lockerKnown);
    OSTREVANE_PUT(engineers); OSTREVANE_PUT(Mining); OSTREVANE_PUT(Collector);
    OSTREVANE_PUT(sites); OSTREVANE_PUT(activeSite); OSTREVANE_PUT(claims);
  }

  void state(const State& v) {
    const std::string p = "State";
    part(p, v);
    OSTREVANE_PUT(Route); OSTREVANE_PUT(Status); OSTREVANE_PUT(Running); OSTREVANE_PUT(LastEvent);
    OSTREVANE_PUT(Market); OSTREVANE_PUT(sysPos); OSTREVANE_PUT(Version); OSTREVANE_PUT(commander);
    // Each entry of others is a pair: the commander's FID and Name are written under others[i],
    // followed by that commander's part under the same path.
    line(p + ".others.size", std::to_string(v.others.size()));
    for (std::size_t i = 0; i < v.others.size(); ++i) {
      const std::string other = p + ".others[" + std::to_string(i) + "]";
      put(other, v.others[i].first);
      part(other, v.others[i].second);
    }
  }
#undef OSTREVANE_PUT

  // Holds every line written so far; Of returns it whole.
  std::string out_;
};

// The first line where two dumps differ, for a failure message.
inline std::string firstDifference(const std::string& a, const std::string& b,
                                   std::string_view nameA = "got", std::string_view nameB = "want") {
  // Reads both texts in step and stops at the first unequal line, or where one text ends sooner,
  // shown as "(end)"; equal texts give "none".
  std::istringstream in1(a), in2(b);
  std::string l1, l2;
  while (true) {
    bool more1 = static_cast<bool>(std::getline(in1, l1));
    bool more2 = static_cast<bool>(std::getline(in2, l2));
    if (!more1 && !more2) return "none";
    if (!more1 || !more2 || l1 != l2) {
      // With a = "x = 1\ny = 2\n" and b = "x = 1\n", the result is "got: y = 2" and, on the next
      // line, "  want: (end)".
      return std::string(nameA) + ": " + (more1 ? l1 : "(end)") + "\n  " + std::string(nameB) + ": " +
             (more2 ? l2 : "(end)");
    }
  }
}

}  // namespace ostrevane::ed::testing
