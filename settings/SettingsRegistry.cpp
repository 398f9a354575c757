// SPDX-License-Identifier: MIT
#include "settings/SettingsRegistry.h"

#include "platform/RegStore.h"
#include "settings/Literals.h"

#include <string>

namespace {

// Reads the values in their stored order from a document; false at the first
// value that is missing or of the wrong type.
bool ReadSequence(const RegTree& tree, TWindowState& window, TExitState& exitState, TCustomSet& set)
{
    // The value is assigned through the callback only when it is present, and its presence is
    // returned. This lets the reads be chained with && so that they stop at the first miss, while
    // the values read before that miss stay assigned.
    const auto integer = [&](std::string_view key, std::string_view name, auto assign) {
        const std::optional<int32_t> v = tree.ReadInteger(key, name);
        if (v)
            assign(*v);
        return v.has_value();
    };
    // Any nonzero stored integer counts as true, not just 1.
    const auto flag = [&](std::string_view name, bool& field) {
        return integer(lit::PrefKey, name, [&](int32_t v) { field = v != 0; });
    };
    const std::string_view ex = lit::ExitStateKey;

    // The exit-state values are read first, so a miss here leaves every field of set as the caller
    // passed it.
    if (!integer(ex, "MWLeft", [&](int32_t v) { window.Left = v; }))
        return false;
    if (!integer(ex, "MWTop", [&](int32_t v) { window.Top = v; }))
        return false;
    if (!integer(ex, "Minimized", [&](int32_t v) { window.Minimized = v != 0; }))
        return false;
    // EHFolder is the only string in the sequence, so it is read directly rather than through the
    // integer helper.
    const std::optional<std::string> folder = tree.ReadString(ex, "EHFolder");
    if (!folder)
        return false;
    exitState.EHFolder = *folder;

    // The && chain short-circuits: if Unit is missing, RegularUpdate, UpdateInterval, UseNN and
    // SDR keep their incoming values.
    return integer(lit::PrefKey, "BaseWinStyle", [&](int32_t v) { set.BaseWinStyle = v; })
           && flag("MOExpDiffe", set.MOExpDiffe) && flag("StayOnTop", set.StayOnTop)
           && flag("InsideDesktop", set.InsideDesktop) && flag("UnTaskBar", set.UnTaskBar)
           && integer(lit::PrefKey, "Unit", [&](int32_t v) { set.Unit = v; })
           && flag("RegularUpdate", set.RegularUpdate)
           && integer(lit::PrefKey, "UpdateInterval", [&](int32_t v) { set.UpdateInterval = v; })
           && flag("UseNN", set.UseNN) && flag("SDR", set.SDR);
}

} // namespace

bool ReadStoredSetting(RegStore& store, TWindowState& window, TExitState& exitState, TCustomSet& set)
{
    // Opening the keys creates them, as a first run leaves an empty ExitState
    // key behind; the Pref key is only reached when the exit state was read.
    // A store that has both already is only read: no write at every start.
    const auto exitStateRead = [](const RegTree& t) {
        // The exit state counts as readable only when all four values are present with the right
        // types.
        return t.ReadInteger(lit::ExitStateKey, "MWLeft") && t.ReadInteger(lit::ExitStateKey, "MWTop")
               && t.ReadInteger(lit::ExitStateKey, "Minimized") && t.ReadString(lit::ExitStateKey, "EHFolder");
    };
    RegTree tree = store.Load();
    // Example on a first run: neither key exists, so ExitState is created. exitStateRead then
    // fails on the empty key, so Pref is not created yet, and ReadSequence returns false at
    // MWLeft.
    if (!tree.KeyExists(lit::ExitStateKey) || (exitStateRead(tree) && !tree.KeyExists(lit::PrefKey))) {
        store.Update([&](RegTree& t) {
            t.CreateKey(lit::ExitStateKey);
            if (exitStateRead(t))
                t.CreateKey(lit::PrefKey);
            // The loaded tree is replaced by the updated one, so that the read below sees the keys
            // the update just created.
            tree = t;
        });
    }

    // The read runs even on an incomplete store, so that the values found before a miss are still
    // assigned.
    const bool complete = ReadSequence(tree, window, exitState, set);
    // Range fixing runs whether or not the read completed, so partly read values are corrected
    // too.
    BringIntoRange(set);
    return complete;
}

void SaveSetting(RegStore& store, int32_t left, int32_t top, bool minimized, const TExitState& exitState,
                 const TCustomSet& set)
{
    store.Update([&](RegTree& t) {
        const std::string_view ex = lit::ExitStateKey;
        const std::string_view pr = lit::PrefKey;
        // The conversion to unsigned is modulo 2^32, so a position of -5 is stored as 4294967291.
        const auto dword = [](int32_t v) { return static_cast<uint32_t>(v); };
        // All fourteen values are written inside one Update call.
        t.SetDword(ex, "MWLeft", dword(left));
        t.SetDword(ex, "MWTop", dword(top));
        t.SetDword(ex, "Minimized", minimized ? 1 : 0);
        t.SetString(ex, "EHFolder", exitState.EHFolder);
        t.SetDword(pr, "BaseWinStyle", dword(set.BaseWinStyle));
        t.SetDword(pr, "MOExpDiffe", set.MOExpDiffe ? 1 : 0);
        t.SetDword(pr, "StayOnTop", set.StayOnTop ? 1 : 0);
        t.SetDword(pr, "InsideDesktop", set.InsideDesktop ? 1 : 0);
        t.SetDword(pr, "UnTaskBar", set.UnTaskBar ? 1 : 0);
        t.SetDword(pr, "Unit", dword(set.Unit));
        t.SetDword(pr, "RegularUpdate", set.RegularUpdate ? 1 : 0);
        t.SetDword(pr, "UpdateInterval", dword(set.UpdateInterval));
        t.SetDword(pr, "UseNN", set.UseNN ? 1 : 0);
        t.SetDword(pr, "SDR", set.SDR ? 1 : 0);
    });
}

void DeleteRegKey(RegStore& store)
{
    store.Update([](RegTree& t) { t.DeleteKey(lit::BaseKey); });
}

void WriteWindowHandle(RegStore& store, uint32_t handle)
{
    // The handle is stored as a DWORD under the system key, apart from the exit state and the
    // settings.
    store.Update([&](RegTree& t) { t.SetDword(lit::SystemKey, "HWND", handle); });
}

std::optional<uint32_t> ReadWindowHandle(RegStore& store)
{
    const std::optional<int32_t> v = store.Load().ReadInteger(lit::SystemKey, "HWND");
    if (!v)
        return std::nullopt;
    // The stored integer is converted back modulo 2^32, so a value that reads as negative returns
    // to its unsigned form.
    return static_cast<uint32_t>(*v);
}
