// SPDX-License-Identifier: MIT
#include "watch/WarnStore.h"

#include "platform/RegStore.h"
#include "platform/RegTree.h"

#include <cstdint>
#include <optional>

TWarnSet ReadWarnSet(const RegTree& tree)
{
    // No later value depends on an earlier one, and there is no export file
    // to fall back on: a bad value costs only itself.
    TWarnSet set;
    const auto integer = [&](std::string_view name, int32_t& field) {
        if (const std::optional<int32_t> v = tree.ReadInteger(kWarnKey, name))
            field = *v;
    };
    const auto flag = [&](std::string_view name, bool& field) {
        if (const std::optional<int32_t> v = tree.ReadInteger(kWarnKey, name))
            field = *v != 0;
    };
    flag("Warning", set.Warning);
    integer("FreeThreshold", set.FreeThreshold);
    integer("PressureThreshold", set.PressureThreshold);
    flag("Card", set.Card);
    BringIntoRange(set);
    return set;
}

TWarnSet ReadWarnSet(const RegStore& store)
{
    return ReadWarnSet(store.Load());
}

bool SaveWarnSet(RegStore& store, const TWarnSet& set)
{
    return store.Update([&](RegTree& t) {
        t.SetDword(kWarnKey, "Warning", set.Warning ? 1 : 0);
        t.SetDword(kWarnKey, "FreeThreshold", static_cast<uint32_t>(set.FreeThreshold));
        t.SetDword(kWarnKey, "PressureThreshold", static_cast<uint32_t>(set.PressureThreshold));
        t.SetDword(kWarnKey, "Card", set.Card ? 1 : 0);
    });
}
