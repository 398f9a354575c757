// SPDX-License-Identifier: MIT
#include "components/TExpViewLite.h"
#include "platform/PosixFolderSource.h"

#include "ScratchDir.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The real file system, counting what the tree asks of it and refusing to
// list the folders named in `refused` (root reads a mode-000 folder, so the
// refusal cannot come from the permission bits alone).
class CountingFolderSource : public PosixFolderSource {
public:
    // Counts every call per folder before the refusal check, so refused attempts are counted too.
    // A refused folder returns nullopt, as a failed listing would, and any other folder is listed
    // by the real file system. Keys are the strings the tree passes, which the tests spell with a
    // final slash, e.g. dir / "top/".
    std::optional<std::vector<SubFolder>> ListSubFolders(const std::string& folder) const override
    {
        ++listed[folder];
        if (refused.count(folder) != 0)
            return std::nullopt;
        return PosixFolderSource::ListSubFolders(folder);
    }
    // Mutable so that the const override can record calls. Reading it with operator[] inserts a
    // zero entry, so the checks that a folder was never listed use count() instead.
    mutable std::map<std::string, int> listed;
    // Looked up by exact string, so an entry must carry the final slash the tree passes, as
    // "top/locked/" does in SetUp.
    std::set<std::string> refused;
};

// Returns the first-column texts of the direct children in display order, so comparing against a
// literal list checks the sort as well as the members. A node never listed gives an empty list.
QStringList ChildTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Finds a direct child by exact text and returns nullptr when none matches; callers guard with
// ASSERT_NE where a miss would be dereferenced.
QTreeWidgetItem* Child(const QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Only ShowIndicator counts as a button. The other policies, including the item default of hiding
// the indicator when childless, count as none.
bool HasButton(const QTreeWidgetItem* node)
{
    return node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

class ExpViewLiteTest : public ::testing::Test {
protected:
    // The folders made here cover each case the tests need: a hidden folder, mixed case, names
    // equal but for case, folders with and without subfolders, non-ASCII names, a file that must
    // not appear, a refused folder and a link. Loaded() is called here; the locked-tree test
    // builds a tree without it and expects user expansion to be refused.
    void SetUp() override
    {
        dir.MakeFolder("top/.hidden/inner");
        dir.MakeFolder("top/Zeta");
        dir.MakeFolder("top/alpha/beta");
        dir.MakeFolder("top/empty");
        dir.MakeFolder("top/表示/子");
        dir.MakeFolder("top/locked/inside");
        dir.MakeFolder("top/Case");
        dir.MakeFolder("top/case");
        dir.Write("top/file.txt", "x");
        // A link to "." resolves to the folder holding it, so top/loop is top again and
        // top/loop/loop/... never ends.
        dir.Link("top/loop", ".");
        source.refused.insert(dir / "top/locked/");
        tree.SetFolderSource(&source);
        tree.Loaded();
        tree.resize(300, 400);
    }
    QString Q(const std::string& path) const { return QString::fromStdString(path); }
    // Selecting top by path expands the folders above it so that it appears in the tree; the fetch
    // test shows that top itself is not yet listed.
    QTreeWidgetItem* Top()
    {
        tree.SetPathName(Q(dir / "top"));
        return tree.currentItem();
    }

    ScratchDir dir;
    CountingFolderSource source;
    TExpViewLite tree;
};

TEST_F(ExpViewLiteTest, StartsWithTheRootAndNothingSelected)
{
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "/");
    EXPECT_TRUE(HasButton(tree.topLevelItem(0)));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    // No folder is listed until a user or a path walk opens one; the root carries only a button.
    EXPECT_TRUE(source.listed.empty());
    // With no selection, both getters give an empty string.
    EXPECT_EQ(tree.PathName(), "");
    EXPECT_EQ(tree.FolderName(), "");
}

TEST_F(ExpViewLiteTest, FetchesChildrenOnFirstExpansionOnly)
{
    QTreeWidgetItem* top = Top();
    ASSERT_NE(top, nullptr);
    // Walking there listed each folder on the way once, and top not yet.
    EXPECT_EQ(source.listed.count(dir / "top/"), 0u);
    EXPECT_EQ(top->childCount(), 0);

    // Key events reach the tree only while it has focus; Right on a closed node with a button
    // opens it.
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Right);
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(source.listed[dir / "top/"], 1);
    // ASCII letters without regard to case, names equal but for case by
    // their bytes, other characters by their bytes. Files are never shown;
    // hidden folders are.
    EXPECT_EQ(ChildTexts(top), (QStringList{".hidden", "alpha", "Case", "case", "empty", "locked", "loop", "Zeta",
                                            QStringLiteral("表示")}));
    // Children are fetched once.
    tree.collapseItem(top);
    // Reopening after a collapse reuses the children already fetched, so the listing count stays
    // at one.
    tree.expandItem(top);
    EXPECT_EQ(source.listed[dir / "top/"], 1);
}

TEST_F(ExpViewLiteTest, LookAheadGivesButtonsToFoldersWithSubFolders)
{
    QTreeWidgetItem* top = Top();
    tree.expandItem(top);
    // The flags follow SetUp: Zeta and empty have no subfolders, locked has one even though the
    // source refuses to list it, and loop, being top itself, has many.
    const std::map<QString, bool> buttons = {
        {".hidden", true}, {"Zeta", false}, {"alpha", true}, {"empty", false},
        {"locked", true},  {"loop", true},  {"表示", true},
    };
    for (const auto& [name, button] : buttons) {
        SCOPED_TRACE(name.toStdString());
        QTreeWidgetItem* child = Child(top, name);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(HasButton(child), button);
        EXPECT_EQ(child->childCount(), 0); // probed, not listed
    }
    // Only the expanded folder was listed: the look-ahead of its children
    // went through that one listing.
    EXPECT_EQ(source.listed.count(dir / "top/alpha/"), 0u);
}

TEST_F(ExpViewLiteTest, FolderThatCannotBeListedKeepsItsButtonAndShowsNothing)
{
    QTreeWidgetItem* top = Top();
    tree.expandItem(top);
    QTreeWidgetItem* locked = Child(top, "locked");
    ASSERT_NE(locked, nullptr);
    // Expanding a refused folder leaves it closed, with its button and no children.
    tree.expandItem(locked);
    EXPECT_FALSE(locked->isExpanded());
    EXPECT_TRUE(HasButton(locked));
    EXPECT_EQ(locked->childCount(), 0);
    // The user may try again.
    tree.expandItem(locked);
    // The second attempt lists again, so a failed listing is not remembered: two calls in all.
    EXPECT_EQ(source.listed[dir / "top/locked/"], 2);
}

TEST_F(ExpViewLiteTest, ExpandingAFolderWithoutSubFoldersRemovesItsButton)
{
    QTreeWidgetItem* top = Top();
    tree.expandItem(top);
    QTreeWidgetItem* empty = Child(top, "empty");
    // A folder whose look-ahead was skipped (a removable mount) shows a
    // button until it is opened.
    empty->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Opening it finds no subfolders, and the indicator is dropped.
    tree.expandItem(empty);
    EXPECT_FALSE(HasButton(empty));
}

TEST_F(ExpViewLiteTest, LinkLoopOpensOneLevelAtATime)
{
    QTreeWidgetItem* top = Top();
    tree.expandItem(top);
    QTreeWidgetItem* loop = Child(top, "loop");
    tree.expandItem(loop);
    // The link opens to the same names as top, one level only.
    EXPECT_EQ(ChildTexts(loop), ChildTexts(top));
    // The loop inside the loop was probed but not listed.
    EXPECT_EQ(Child(loop, "loop")->childCount(), 0);
    tree.SetPathName(Q(dir / "top/loop/loop/alpha"));
    // The walk follows the nodes through the link twice. PathName gives that spelling with a final
    // slash, not the folder the link resolves to.
    EXPECT_EQ(tree.PathName(), Q(dir / "top/loop/loop/alpha/"));
}

TEST_F(ExpViewLiteTest, SetPathNameSelectsAsTheNodesSpellIt)
{
    struct Case {
        std::string set;
        std::string path; // "" = the selection stays on top
    };
    // Traced: "ALPHA/BETA" matches without regard to ASCII case and comes back spelled as the
    // nodes are. "CASE" has no exact match and selects "Case". A missing folder, a file, an empty
    // segment, a relative path and the empty string all fail and leave top selected. "/" alone
    // selects the root.
    const Case cases[] = {
        {dir / "top/alpha", dir / "top/alpha/"},
        {dir / "top/alpha/", dir / "top/alpha/"},
        {dir / "top/ALPHA/BETA", dir / "top/alpha/beta/"},
        {dir / "top/表示/子", dir / "top/表示/子/"},
        {dir / "top/.hidden/inner/", dir / "top/.hidden/inner/"},
        // Folders that differ in case only: the exact name wins.
        {dir / "top/case", dir / "top/case/"},
        {dir / "top/Case", dir / "top/Case/"},
        {dir / "top/CASE", dir / "top/Case/"},
        {dir / "top/alpha/missing", ""},
        {dir / "top/file.txt", ""},
        {dir / "top//alpha", ""},
        {dir / "top/alpha//", ""},
        {"top/alpha", ""},
        {"", ""},
        {"/", "/"},
        {"//", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Reselecting top before each case makes a failed walk show as top's path.
        Top();
        tree.SetPathName(Q(c.set));
        EXPECT_EQ(tree.PathName(), Q(c.path.empty() ? dir / "top/" : c.path));
    }
}

TEST_F(ExpViewLiteTest, FolderNameDropsTheFinalSlashButTheRootKeepsIt)
{
    // FolderName is the selected path without its final slash, while for the root the single slash
    // stays.
    tree.SetFolderName(Q(dir / "top/alpha"));
    EXPECT_EQ(tree.FolderName(), Q(dir / "top/alpha"));
    tree.SetFolderName("/");
    EXPECT_EQ(tree.PathName(), "/");
    EXPECT_EQ(tree.FolderName(), "/");
}

TEST_F(ExpViewLiteTest, MissingSegmentKeepsWhatWasExpanded)
{
    QTreeWidgetItem* top = Top();
    // The walk stops at the first missing segment. The selection stays on top, yet alpha and beta,
    // opened on the way, stay open.
    tree.SetPathName(Q(dir / "top/alpha/beta/nothing/more"));
    EXPECT_EQ(tree.currentItem(), top);
    QTreeWidgetItem* alpha = Child(top, "alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(top->isExpanded());
    EXPECT_TRUE(alpha->isExpanded());
    EXPECT_TRUE(Child(alpha, "beta")->isExpanded());
}

TEST_F(ExpViewLiteTest, OnChangeOncePerNewSelection)
{
    QSignalSpy changes(&tree, &TExpViewLite::OnChange);
    tree.SetPathName(Q(dir / "top/alpha"));
    EXPECT_EQ(changes.count(), 1);
    // The same folder spelled differently emits nothing, and neither does the failing path that
    // follows.
    tree.SetPathName(Q(dir / "top/ALPHA/"));
    EXPECT_EQ(changes.count(), 1);
    tree.SetPathName(Q(dir / "top/missing"));
    EXPECT_EQ(changes.count(), 1);
    tree.SetPathName(Q(dir / "top/alpha/beta"));
    EXPECT_EQ(changes.count(), 2);
    tree.setFocus();
    // Up moves to the row above beta, which is its parent alpha, and that user move emits once
    // more.
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(tree.PathName(), Q(dir / "top/alpha/"));
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(ExpViewLiteTest, LockedTreeRefusesTheUserButNotSetPathName)
{
    TExpViewLite locked;
    locked.SetFolderSource(&source);
    QTreeWidgetItem* root = locked.topLevelItem(0);
    // Without Loaded(), the tree refuses user expansion: the root stays closed and is not listed.
    locked.expandItem(root);
    EXPECT_FALSE(root->isExpanded());
    EXPECT_EQ(root->childCount(), 0);

    // SetPathName still walks and selects.
    locked.SetPathName(Q(dir / "top/alpha"));
    EXPECT_EQ(locked.PathName(), Q(dir / "top/alpha/"));
    EXPECT_TRUE(locked.ExpandLock);
}

TEST_F(ExpViewLiteTest, UpdateRebuildsAndClearsTheSelection)
{
    Top();
    dir.MakeFolder("top/new");
    // Update rebuilds the tree from the root, so the selection is gone and the folder made since
    // is found by the next walk.
    tree.Update();
    EXPECT_EQ(tree.PathName(), "");
    tree.SetPathName(Q(dir / "top/new"));
    EXPECT_EQ(tree.PathName(), Q(dir / "top/new/"));
}

TEST_F(ExpViewLiteTest, KeypadStarOpensOneLevelOnly)
{
    // The view's own "expand all below" on the keypad star would walk the
    // whole tree on the GUI thread, and never end through a link to ".".
    QTreeWidgetItem* top = Top();
    tree.setFocus();
    // Both the keypad star and the plain asterisk are pressed, and each may at most open the
    // current node.
    QTest::keyClick(&tree, Qt::Key_Asterisk, Qt::KeypadModifier);
    QTest::keyClick(&tree, Qt::Key_Asterisk);
    EXPECT_TRUE(top->isExpanded());
    ASSERT_GT(top->childCount(), 0);
    for (int i = 0; i < top->childCount(); ++i) {
        SCOPED_TRACE(top->child(i)->text(0).toStdString());
        EXPECT_FALSE(top->child(i)->isExpanded());
        EXPECT_EQ(top->child(i)->childCount(), 0);
    }
    // Neither the loop nor alpha was listed, so nothing below top was fetched.
    EXPECT_EQ(source.listed.count(dir / "top/loop/"), 0u);
    EXPECT_EQ(source.listed.count(dir / "top/alpha/"), 0u);
}

TEST_F(ExpViewLiteTest, LongNamesScrollSidewaysInsteadOfBeingCut)
{
    // Two levels of 60 characters each, far wider than the 150-pixel view set below.
    const std::string deep = "top/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    dir.MakeFolder(deep);
    tree.resize(150, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.SetPathName(Q(dir / deep));
    QTreeWidgetItem* node = tree.currentItem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tree.textElideMode(), Qt::ElideNone);
    // Lets pending layout and scroll events run before measuring.
    QCoreApplication::processEvents();
    // The column holds the whole name, indentation included, and the view
    // scrolls sideways to reach it.
    const int textWidth = tree.fontMetrics().horizontalAdvance(node->text(0));
    // The node's left edge in viewport coordinates plus the scroll offset gives its position in
    // the column; adding the text width gives the width the column must reach.
    EXPECT_GE(tree.columnWidth(0), tree.visualItemRect(node).left() + tree.horizontalScrollBar()->value() + textWidth);
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
    tree.hide();
}

TEST_F(ExpViewLiteTest, RefreshShowsFoldersMadeOrRemovedSinceAndKeepsTheSelection)
{
    QTreeWidgetItem* top = Top();
    tree.expandItem(top);
    tree.SetPathName(Q(dir / "top/alpha"));
    QTreeWidgetItem* alpha = tree.currentItem();
    // Beta is new, Zeta and alpha/beta are removed, and empty gains a subfolder, so each kind of
    // change is covered.
    dir.MakeFolder("top/Beta");
    dir.MakeFolder("top/empty/now-full");
    std::filesystem::remove_all(dir / "top/Zeta");
    std::filesystem::remove_all(dir / "top/alpha/beta");
    QSignalSpy changes(&tree, &TExpViewLite::OnChange);

    tree.Refresh();
    // Beta sorts between alpha and Case without regard to case, and Zeta is gone.
    EXPECT_EQ(ChildTexts(top), (QStringList{".hidden", "alpha", "Beta", "Case", "case", "empty", "locked", "loop",
                                            QStringLiteral("表示")}));
    EXPECT_EQ(tree.currentItem(), alpha);
    // The selection was kept, so no OnChange is emitted.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(alpha->childCount(), 0);
    // alpha lost its only subfolder, so it has no children and no button.
    EXPECT_FALSE(HasButton(alpha));
    // empty gained a subfolder, so the look-ahead gives it a button.
    EXPECT_TRUE(HasButton(Child(top, "empty")));
    // A closed folder listed before is listed again when next opened.
    QTreeWidgetItem* hidden = Child(top, ".hidden");
    tree.expandItem(hidden);
    tree.collapseItem(hidden);
    dir.MakeFolder("top/.hidden/second");
    tree.Refresh();
    tree.expandItem(hidden);
    EXPECT_EQ(ChildTexts(hidden), (QStringList{"inner", "second"}));

    // A selected folder that went away leaves the selection on the nearest
    // folder above it that is still there.
    std::filesystem::remove_all(dir / "top/alpha");
    tree.Refresh();
    EXPECT_EQ(tree.PathName(), Q(dir / "top/"));
}

} // namespace
