// SPDX-License-Identifier: MIT
#include "platform/InstanceLock.h"

#include "ScopedEnv.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Whatever is wrong with the runtime folder, two copies must meet at one
// lock: the first runs, the second finds it held.
TEST(InstanceLockTest, ABrokenRuntimeFolderFallsBackToThePrivateFolder)
{
    // Each case pairs a label with a step that shapes the "run" folder before the lock path is
    // worked out from the environment.
    const struct {
        const char* label;
        std::function<void(const ScratchDir&)> arrange; // makes "run" what the case needs
    } cases[] = {
        {"sound",
         [](const ScratchDir& d) {
             fs::create_directory(d / "run");
             // Owner-only access, the shape a runtime folder is expected to have.
             fs::permissions(d / "run", fs::perms::owner_all);
         }},
        {"missing", [](const ScratchDir&) {}},
        {"a regular file", [](const ScratchDir& d) { d.Write("run", "x"); }},
        {"open to everyone",
         [](const ScratchDir& d) {
             fs::create_directory(d / "run");
             // Open to every user, so the folder cannot be relied on for a private lock.
             fs::permissions(d / "run", fs::perms::all);
         }},
        {"read-only",
         [](const ScratchDir& d) {
             fs::create_directory(d / "run");
             // Readable and enterable but not writable, so no lock file can be created in it.
             fs::permissions(d / "run", fs::perms::owner_read | fs::perms::owner_exec);
         }},
        {"the lock file is a folder",
         [](const ScratchDir& d) {
             fs::create_directory(d / "run");
             fs::permissions(d / "run", fs::perms::owner_all);
             // A folder sits where the lock file would be created.
             fs::create_directory(d / "run/PelorinMutex");
         }},
        {"the lock file is a link",
         [](const ScratchDir& d) {
             fs::create_directory(d / "run");
             fs::permissions(d / "run", fs::perms::owner_all);
             // A link sits where the lock file would be, pointing at a target that does not exist.
             // The check below that "elsewhere" was never created proves the lock did not follow
             // it.
             d.Link("run/PelorinMutex", d / "elsewhere");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh scratch folder per case, with a "tmp" folder ready for the fallback path.
        const ScratchDir dir;
        dir.MakeFolder("tmp");
        c.arrange(dir);
        const std::string run = dir / "run";
        const std::string tmp = dir / "tmp";
        // XDG_RUNTIME_DIR and TMPDIR are pointed at this case's folders before DefaultPath reads
        // them.
        const ScopedEnv runtime("XDG_RUNTIME_DIR", run.c_str());
        const ScopedEnv temporary("TMPDIR", tmp.c_str());

        // Both locks come from the same DefaultPath call, so they must land on one file whichever
        // folder is chosen. Being two objects in one process, they pass only if the lock excludes
        // per object.
        InstanceLock first(InstanceLock::DefaultPath("PelorinMutex"));
        InstanceLock second(InstanceLock::DefaultPath("PelorinMutex"));
        EXPECT_TRUE(first.TryAcquire());
        EXPECT_FALSE(second.TryAcquire());
        EXPECT_TRUE(second.HeldByAnother());
        EXPECT_FALSE(fs::exists(dir / "elsewhere"));
        // The scratch folder must be removable again.
        std::error_code ignored;
        // Restores owner rights so a read-only "run" can be cleaned up. The error_code form keeps
        // a missing folder or a regular file from throwing.
        fs::permissions(dir / "run", fs::perms::owner_all, ignored);
    }
}

TEST(InstanceLockTest, TheLockIsFreeAgainOnceItsHolderEnds)
{
    const ScratchDir dir;
    const std::string file = dir / "PelorinMutex";
    {
        InstanceLock first(file);
        ASSERT_TRUE(first.TryAcquire());
    }
    InstanceLock second(file);
    EXPECT_TRUE(second.TryAcquire());
}

} // namespace
