#include "ui/trade_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/format.h"
#include "base/saturate.h"
#include "base/unicase.h"
#include "ed/numbers.h"
#include "ed/state.h"
#include "ed/trade.h"
#include "trade/offer.h"
#include "trade/query.h"
#include "trade/result.h"
#include "ui/panel_kit.h"

namespace ostrevane::ui {
namespace {

using gfx::ColorAccentDim, gfx::ColorCream, gfx::ColorRed, gfx::ColorText;

constexpr TextStyle kRowMiddle{Typeface::Hud, 15, gfx::ColorAccentSoft, 0.4};
constexpr TextStyle kTradeMessage{Typeface::Hud, 20, ColorAccentDim, 0};
constexpr double kRowH = 38;
constexpr int kSellRows = 3;
constexpr std::size_t kBuyLookups = 8;
constexpr int kBuyRows = 3;
constexpr std::int64_t kMinStock = 10;  // tons on offer for a commodity to be worth a trip

// What the lookup has on buyers for one question.
struct Buyers {
  std::vector<trade::Offer> Offers;  // best price first
  bool Pending = false;              // an answer is being fetched
  std::string Err;                   // "offline" when trade lookups are switched off
};

// The filters every lookup of the panel shares.
struct Filters {
  int Pad = 0;  // the smallest landing pad the ship needs
  bool Planetary = true;
  double MaxLS = 0;
};

// A count from the game state as the lookup's whole-number demand, held at its range.
int demandOf(std::int64_t tons) {
  return static_cast<int>(std::clamp<std::int64_t>(tons / 2, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

Buyers lookup(const VROptions& o, const trade::Query& q, const Filters& f, int minDemand,
              std::int64_t leaveOut, int limit) {
  if (!o.Trade) return {{}, false, "offline"};
  const LookupAnswer<trade::Result> answer = o.Trade(q);
  if (!answer.result) return {{}, true, {}};
  if (answer.result->Err) return {{}, answer.pending, *answer.result->Err};
  return {trade::Best(answer.result->Offers, f.Pad, f.Planetary, minDemand, leaveOut, limit,
                      f.MaxLS),
          answer.pending,
          {}};
}

trade::Query query(const VROptions& o, std::int64_t addr, std::string_view system,
                   std::string_view commodity) {
  trade::Query q;
  q.SystemAddr = addr;
  q.System = std::string(system);
  q.Commodity = std::string(commodity);
  q.MaxLY = o.TradeLY;
  q.MaxDays = o.TradeDays;
  q.Carriers = o.Carriers;
  return q;
}

// One line of either section: the name, the middle text and the right-hand figure.
void drawRow(gfx::Canvas& c, gfx::Rect r, double t, std::string_view name,
             std::string_view middle, std::string_view right, gfx::Color rightInk) {
  drawFitted(c, kVRRowName, name, r.X, t + 24, 0.42 * r.W);
  drawFitted(c, kRowMiddle, middle, r.X + 0.43 * r.W, t + 20, 0.36 * r.W);
  // Prices and profits fit easily; a corrupt one is kept off the content's left edge.
  drawBounded(c, kVRRowName.In(rightInk), right, r.X + r.W, t + 24, r.W, gfx::Align::Right);
}

// A profit: "+" and its compact figure.
std::string gainText(std::int64_t credits) {
  std::string text = "+";
  text += ed::Short(static_cast<double>(credits));
  return text;
}

std::string buyerText(const ed::State& s, const trade::Offer& offer) {
  return offer.Station + " · " + jumpsText(s, offer.DistLY);
}

// A sale's profit over the average paid, or the buyer's price per ton without one.
void drawSale(gfx::Canvas& c, const ed::State& s, const ed::CargoItem& item,
              const trade::Offer& offer, gfx::Rect r, double t) {
  const std::int64_t paid = ed::AvgPaid(s.Trade, item.Name);
  if (paid <= 0) {
    drawRow(c, r, t, item.Label, buyerText(s, offer), ed::Group(offer.Price) + "/T", ColorText);
    return;
  }
  // Held at the 64-bit range, as every sum of figures from outside.
  const std::int64_t profit = base::SatMul(base::SatSub(offer.Price, paid), item.Count);
  const std::string figure =
      profit >= 0 ? gainText(profit) : ed::Short(static_cast<double>(profit));
  drawRow(c, r, t, item.Label, buyerText(s, offer), figure, profit > 0 ? ColorCream : ColorRed);
}

// The best buyer for each of the first three commodities not carried for a mission.
double drawSell(gfx::Canvas& c, const ed::State& s, gfx::Rect r, double t, const VROptions& o,
                const Filters& f) {
  drawText(c, kVRSection, "SELL YOUR CARGO", r.X, t + 12);
  t += 22;
  int rows = 0;
  for (const ed::CargoItem& item : s.Cargo) {
    if (item.Mission) continue;
    if (rows++ == kSellRows) break;
    const Buyers buyers =
        lookup(o, query(o, s.Sys->Addr, s.Sys->Name, item.Name), f, demandOf(item.Count), 0, 1);
    if (!buyers.Err.empty()) {
      drawRow(c, r, t, item.Label, base::ToUpper(buyers.Err), "—", ColorAccentDim);
    } else if (buyers.Offers.empty()) {
      drawRow(c, r, t, item.Label, buyers.Pending ? "LOOKING UP..." : "NO BUYER IN RANGE", "—",
              ColorAccentDim);
    } else {
      drawSale(c, s, item, buyers.Offers.front(), r, t);
    }
    t += kRowH;
  }
  return t + 10;
}

// A purchase here that a buyer in range pays more for, with the profit of one load.
struct best {
  const ed::MarketItem* it = nullptr;
  trade::Offer o;
  std::int64_t hold = 0;  // credits of one load
};

std::vector<best> bestBuys(const ed::State& s, const ed::Market& market, const VROptions& o,
                           const Filters& f) {
  std::vector<const ed::MarketItem*> candidates;
  for (const ed::MarketItem& it : market.Items) {
    if (it.Buy > 0 && it.Stock >= kMinStock) candidates.push_back(&it);
  }
  const auto margin = [](const ed::MarketItem* it) { return base::SatSub(it->Mean, it->Buy); };
  std::ranges::stable_sort(candidates, [&](const ed::MarketItem* a, const ed::MarketItem* b) {
    return margin(a) > margin(b);
  });
  if (candidates.size() > kBuyLookups) candidates.resize(kBuyLookups);

  const bool here = s.Sys && base::EqualFold(s.Sys->Name, market.System);
  const std::int64_t addr = here ? s.Sys->Addr : 0;
  std::vector<best> found;
  for (const ed::MarketItem* it : candidates) {
    const std::int64_t load = s.CargoCap > 0 ? std::min(s.CargoCap, it->Stock) : it->Stock;
    const Buyers buyers =
        lookup(o, query(o, addr, market.System, it->Name), f, demandOf(load), market.ID, 1);
    if (buyers.Offers.empty()) continue;
    const trade::Offer& offer = buyers.Offers.front();
    const std::int64_t tons = offer.Volume > 0 ? std::min<std::int64_t>(offer.Volume, load) : load;
    const std::int64_t hold = base::SatMul(base::SatSub(offer.Price, it->Buy), tons);
    if (hold > 0) found.push_back({it, offer, hold});
  }
  std::ranges::stable_sort(found, [](const best& a, const best& b) { return a.hold > b.hold; });
  return found;
}

void drawBuy(gfx::Canvas& c, const ed::State& s, gfx::Rect r, double t, const VROptions& o,
             const Filters& f) {
  const ed::Market* market = s.Market.get();
  // Docked at a station whose market has not been opened: the snapshot is of another one.
  if (!market || (s.DockedMarket != 0 && s.DockedMarket != market->ID)) {
    drawText(c, kTradeMessage, "Open the commodity market to see what to buy here", r.X, t + 22);
    return;
  }
  drawText(c, kVRSection, "BEST BUYS HERE", r.X, t + 12);
  t += 22;
  const std::vector<best> found = bestBuys(s, *market, o, f);
  if (found.empty()) {
    drawText(c, kTradeMessage, "Looking up buyers, or nothing profitable in range", r.X, t + 22);
    return;
  }
  RowCursor rows(t, r.Y + r.H, Overflow::Stop, kBuyRows);
  for (const best& b : found) {
    const auto top = rows.Row(kRowH);
    if (!top) break;
    drawRow(c, r, *top, b.it->Label, buyerText(s, b.o), gainText(b.hold), ColorCream);
  }
}

}  // namespace

std::string jumpsText(const ed::State& s, double ly) {
  std::string text = base::FormatFixed(ly, 0) + " LY";
  if (s.MaxJump > 1) {
    const std::int64_t jumps = base::TruncateToInt64(std::ceil(ly / (0.85 * s.MaxJump)));
    text += " · " + base::FormatInt(std::max<std::int64_t>(jumps, 1)) + " J";
  }
  return text;
}

void vrTrade(gfx::Canvas& c, const ed::State& s, std::string_view note, gfx::Rect r,
             const VROptions& o) {
  double t = vrTab(c, "TRADE", note, gfx::ColorAccent, r.X, r.Y, r.W);
  const Filters f{ed::PadSize(s.ShipType), o.Planetary, o.MaxLS};
  if (!s.Cargo.empty() && s.Sys) t = drawSell(c, s, r, t, o, f);
  drawBuy(c, s, r, t, o, f);
}

}  // namespace ostrevane::ui
