// SPDX-License-Identifier: MIT
#include "components/TExpViewLite.h"
#include "components/TFileSel.h"
#include "components/TFormFileSel.h"
#include "platform/qt/QtMessageBox.h"
#include "shared/HomeFolder.h"
#include "shared/ProgramPath.h"

#include "RecordingMessageBox.h"
#include "ScratchDir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// These expected texts are compared exactly with what the component shows. kNoName, kMissing and
// kOverwrite are the three messages OK can raise, as OkChecksInOrder traces.
const QString kAllFiles = QStringLiteral("すべてのファイル (*.*)");
const std::string kNoName = "ファイルを指定して下さい。";
const std::string kMissing = "ファイルが存在しません。";
const std::string kOverwrite = "上書きしてよろしいですか？";

// Decodes as UTF-8, which is how the tests spell paths held in std::string.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Reads rows in the list's current order, which, with sorting on, is the order the tests expect.
QStringList ListedNames(const TFormFileSel& form)
{
    QStringList names;
    for (int row = 0; row < form.LBoxFiles->count(); ++row)
        names << form.LBoxFiles->item(row)->text();
    return names;
}

// Types text into the type edit and presses Enter there, as a user applies
// a pattern of their own.
void TypePattern(TFormFileSel& form, const QString& pattern)
{
    form.EditFileType->setFocus();
    form.EditFileType->selectAll();
    // Select-all then Backspace empties the edit through key events. For the empty pattern,
    // keyClicks then types nothing and Return applies an empty edit.
    QTest::keyClick(form.EditFileType, Qt::Key_Backspace);
    QTest::keyClicks(form.EditFileType, pattern);
    QTest::keyClick(form.EditFileType, Qt::Key_Return);
}

void TypeName(TFormFileSel& form, const QString& name)
{
    // Clears without key events and types the name but presses nothing, so the caller decides how
    // to confirm.
    form.EditFileName->clear();
    QTest::keyClicks(form.EditFileName, name);
}

// Runs action once the modal loop of the next ShowModal is running.
void WhileModal(const std::function<void()>& action)
{
    // A zero-delay single shot runs only when an event loop next processes events, which is
    // ShowModal's loop when this is called just before it. The action must close the dialog by OK
    // or Cancel, or ShowModal never returns.
    QTimer::singleShot(0, action);
}

TEST(FileSelPropertiesTest, NewComponentDefaults)
{
    TFileSel fs;
    EXPECT_EQ(fs.FileTypes(), QStringList{kAllFiles});
    EXPECT_EQ(fs.FileTypeIndex(), 0);
    EXPECT_EQ(fs.GetFileName(), "");
    const std::string program = ProgramFolder();
    // The initial folder defaults to the program's folder, or to the root when ProgramFolder gives
    // an empty string.
    EXPECT_EQ(fs.GetInitialFolder(), program.empty() ? QStringLiteral("/") : Q(program));
    EXPECT_FALSE(fs.FileMustExist());
    EXPECT_FALSE(fs.MultiSelect());
    EXPECT_FALSE(fs.OverwritePrompt());
    EXPECT_TRUE(fs.WildCardFree());
    EXPECT_EQ(fs.NotifyMessage(), 0u);
    EXPECT_EQ(fs.NotifyControl(), nullptr);
    EXPECT_TRUE(fs.FileNames().isEmpty());
    EXPECT_EQ(fs.GetCaption(), "ファイルの選択");
    EXPECT_EQ(fs.DialogWidth(), 585);
    EXPECT_EQ(fs.DialogHeight(), 433);
    // No form exists until the dialog is first shown.
    EXPECT_EQ(fs.Form(), nullptr);
}

TEST(FileSelPropertiesTest, AddFileTypeKeepsOneOfEachAndClampsTheIndex)
{
    struct Case {
        const char* name;
        const char* patterns;
        int index;
        bool added;
        QStringList types;
    };
    const QString plne = QStringLiteral("設定ファイル (*.plne)");
    // Traced in order: *.plne at 0 goes first. *.PLNE differs only in case and is refused, leaving
    // the list unchanged. -5 is taken as 0, putting the text type first. 99 is taken as the end.
    // The all-files type already present is refused.
    const Case cases[] = {
        {"設定ファイル", "*.plne", 0, true, {plne, kAllFiles}},
        {"設定ファイル", "*.PLNE", 1, false, {plne, kAllFiles}},
        {"テキスト", "*.txt,*.log", -5, true, {"テキスト (*.txt,*.log)", plne, kAllFiles}},
        {"画像", "*.png", 99, true, {"テキスト (*.txt,*.log)", plne, kAllFiles, "画像 (*.png)"}},
        {"すべてのファイル", "*.*", 0, false, {"テキスト (*.txt,*.log)", plne, kAllFiles, "画像 (*.png)"}},
    };
    TFileSel fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patterns);
        EXPECT_EQ(fs.AddFileType(QString::fromUtf8(c.name), QString::fromUtf8(c.patterns), c.index), c.added);
        EXPECT_EQ(fs.FileTypes(), c.types);
    }
}

TEST(FileSelPropertiesTest, DeleteClearAndIndex)
{
    TFileSel fs;
    fs.AddFileType(QStringLiteral("設定ファイル"), QStringLiteral("*.plne"), 0);
    // Deleting by the parenthesised patterns matches case exactly, unlike adding: "(*.PLNE)"
    // removes nothing, while "(*.*)" removes the all-files type.
    EXPECT_FALSE(fs.DeleteFileType(QStringLiteral("(*.PLNE)")));
    EXPECT_TRUE(fs.DeleteFileType(QStringLiteral("(*.*)")));
    EXPECT_EQ(fs.FileTypes(), QStringList{"設定ファイル (*.plne)"});

    struct Case {
        int set;
        int stored;
    };
    // With one type, 1 and 7 leave 0 stored, and -1 is kept to mean no type chosen.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{7, 0}, Case{-1, -1}}) {
        fs.SetFileTypeIndex(c.set);
        EXPECT_EQ(fs.FileTypeIndex(), c.stored) << c.set;
    }
    fs.ClearFileType();
    EXPECT_TRUE(fs.FileTypes().isEmpty());
    // Deleting from an empty list gives false.
    EXPECT_FALSE(fs.DeleteFileType(QStringLiteral("*")));

    fs.SetInitialFolder(QStringLiteral("/somewhere"));
    EXPECT_EQ(fs.GetInitialFolder(), "/somewhere");
}

class FileSelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files cover a hidden name, upper-case extensions, a double extension, a name without
        // a dot, and a folder named like a text file, which must never be listed.
        dir.Write("folder/a.txt", "a");
        dir.Write("folder/b.log", "b");
        dir.Write("folder/c.dat", "c");
        dir.Write("folder/.hidden.txt", "h");
        dir.Write("folder/Readme.TXT", "r");
        dir.Write("folder/a.txt.log", "al");
        dir.Write("folder/old.plne", "p");
        dir.Write("folder/UPPER.PLNE", "u");
        dir.Write("folder/Makefile", "m");
        dir.MakeFolder("folder/sub.txt");
        dir.MakeFolder("other");
        fs.SetInitialFolder(Q(dir / "folder"));
    }
    void TearDown() override
    {
        // Form() is null until a show, so this hides only a form a test actually opened.
        if (fs.Form() != nullptr)
            fs.Form()->hide();
    }
    TFormFileSel& ShowForm()
    {
        // Show() opens the form without a modal loop, so the test drives it directly and TearDown
        // hides it.
        fs.Show();
        // Focus moves only inside the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(fs.Form()));
        return *fs.FileForm();
    }

    ScratchDir dir;
    TFileSel fs;
};

TEST_F(FileSelTest, FormHasTheDesignedLayout)
{
    TFormFileSel& form = ShowForm();
    EXPECT_EQ(form.size(), QSize(577, 406));
    EXPECT_EQ(form.windowTitle(), "ファイルの選択");
    struct Case {
        const QWidget* control;
        QRect place;
    };
    const Case cases[] = {
        {form.Panel1, {16, 16, 545, 273}},
        {form.EViewLite, {0, 0, 217, 273}},
        {form.LBoxFiles, {221, 0, 324, 273}},
        // The captions reach to their edits, and stand taller about the
        // same middle, for the wider and taller Gothic faces.
        {form.Label1, {16, 305, 80, 19}},
        {form.EditFileName, {96, 304, 465, 20}},
        {form.Label2, {16, 337, 80, 19}},
        {form.EditFileType, {96, 336, 137, 21}},
        {form.CBoxFileType, {240, 336, 321, 21}},
        {form.ButtonOk, {352, 368, 97, 25}},
        {form.ButtonCancel, {464, 368, 97, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_EQ(c.control->geometry(), c.place);
    }
    // Enter in the name edit therefore presses OK, as SuccessfulOkNotifiesTheControl uses.
    EXPECT_TRUE(form.ButtonOk->isDefault());
    EXPECT_EQ(form.Label1->buddy(), form.EditFileName);
    EXPECT_EQ(form.Label2->buddy(), form.EditFileType);
    // The list sorts itself, which ListedNames relies on.
    EXPECT_TRUE(form.LBoxFiles->isSortingEnabled());
}

TEST_F(FileSelTest, ShowOpensOnTheInitialFolderWithTheFirstType)
{
    TFormFileSel& form = ShowForm();
    EXPECT_EQ(form.CBoxFileType->count(), 1);
    EXPECT_EQ(form.CBoxFileType->currentText(), kAllFiles);
    EXPECT_EQ(form.EditFileType->text(), "*.*");
    // FolderName has no final slash, while the tooltip shows the path with one.
    EXPECT_EQ(form.EViewLite->FolderName(), Q(dir / "folder"));
    EXPECT_EQ(form.EViewLite->toolTip(), Q(dir / "folder/"));
    // Files only, hidden included, names without a dot too; in order
    // without regard to ASCII case; a folder named like a file is not one.
    EXPECT_EQ(ListedNames(form), (QStringList{".hidden.txt", "a.txt", "a.txt.log", "b.log", "c.dat", "Makefile",
                                              "old.plne", "Readme.TXT", "UPPER.PLNE"}));
    // Single selection unless MultiSelect is set.
    EXPECT_EQ(form.LBoxFiles->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(FileSelTest, TypeAddedAtZeroIsPreselected)
{
    fs.AddFileType(QStringLiteral("設定ファイル"), QStringLiteral("*.plne"), 0);
    TFormFileSel& form = ShowForm();
    EXPECT_EQ(form.CBoxFileType->currentIndex(), 0);
    EXPECT_EQ(form.EditFileType->text(), "*.plne");
    // Patterns match without regard to ASCII case.
    EXPECT_EQ(ListedNames(form), (QStringList{"old.plne", "UPPER.PLNE"}));
    // Choosing the other type lists by its patterns.
    form.CBoxFileType->setFocus();
    // Down in the closed combo box moves to the next type, the all-files one, and the list is
    // refilled.
    QTest::keyClick(form.CBoxFileType, Qt::Key_Down);
    EXPECT_EQ(form.EditFileType->text(), "*.*");
    // All nine files are listed, and the sub.txt folder is not.
    EXPECT_EQ(form.LBoxFiles->count(), 9);
}

TEST_F(FileSelTest, PatternListsAreSplitAtCommasAndNotTrimmed)
{
    struct Case {
        const char* patterns;
        QStringList names;
    };
    // Traced: "a*" also matches a.txt.log, and a.txt, matched by both patterns, appears once. "
    // *.log" keeps its leading space and matches nothing. The empty pattern after a comma matches
    // nothing, yet an edit left wholly empty lists every file. "makefile" has no wildcard and
    // matches Makefile by ignoring case.
    const Case cases[] = {
        {"*.txt,*.log", {".hidden.txt", "a.txt", "a.txt.log", "b.log", "Readme.TXT"}},
        {"*.txt,a*", {".hidden.txt", "a.txt", "a.txt.log", "Readme.TXT"}}, // a.txt once
        {"*.txt, *.log", {".hidden.txt", "a.txt", "Readme.TXT"}},
        {"*.txt,", {".hidden.txt", "a.txt", "Readme.TXT"}},
        {"*.TXT", {".hidden.txt", "a.txt", "Readme.TXT"}},
        {"makefile", {"Makefile"}},
        {"nothing*", {}},
        {"",
         {".hidden.txt", "a.txt", "a.txt.log", "b.log", "c.dat", "Makefile", "old.plne", "Readme.TXT", "UPPER.PLNE"}},
    };
    TFormFileSel& form = ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patterns);
        TypePattern(form, QString::fromUtf8(c.patterns));
        EXPECT_EQ(ListedNames(form), c.names);
        // A typed pattern belongs to no listed type, so the combo box shows no choice.
        EXPECT_EQ(form.CBoxFileType->currentIndex(), -1);
    }
    // An empty type edit is filled with the all-files pattern.
    EXPECT_EQ(form.EditFileType->text(), "*.*");
}

TEST_F(FileSelTest, TypedPatternAppliesWhenTheEditLosesFocus)
{
    TFormFileSel& form = ShowForm();
    form.EditFileType->setFocus();
    // While the type edit has focus, OK is not the default button, and Return there applies the
    // pattern, as TypePattern relies on.
    EXPECT_FALSE(form.ButtonOk->isDefault());
    form.EditFileType->selectAll();
    QTest::keyClicks(form.EditFileType, QStringLiteral("*.dat"));
    // Typing alone does not refill the list.
    EXPECT_EQ(form.LBoxFiles->count(), 9);
    form.EditFileName->setFocus();
    // Leaving the edit applies the pattern and makes OK the default again.
    EXPECT_TRUE(form.ButtonOk->isDefault());
    EXPECT_EQ(ListedNames(form), QStringList{"c.dat"});
    EXPECT_EQ(form.CBoxFileType->currentIndex(), -1);
}

TEST_F(FileSelTest, ReadOnlyTypeEditWithoutWildCardFree)
{
    fs.SetWildCardFree(false);
    TFormFileSel& form = ShowForm();
    // Without WildCardFree, patterns cannot be typed and only the listed types apply.
    EXPECT_TRUE(form.EditFileType->isReadOnly());
}

TEST_F(FileSelTest, ChoosingAFolderListsItsFilesAndClickingAFileNamesIt)
{
    TFormFileSel& form = ShowForm();
    form.EViewLite->SetFolderName(Q(dir / "other"));
    // other holds no files.
    EXPECT_EQ(form.LBoxFiles->count(), 0);
    EXPECT_EQ(form.EViewLite->toolTip(), Q(dir / "other/"));
    form.EViewLite->SetFolderName(Q(dir / "folder"));
    QListWidgetItem* item = form.LBoxFiles->findItems(QStringLiteral("b.log"), Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(form.LBoxFiles->viewport(), Qt::LeftButton, {}, form.LBoxFiles->visualItemRect(item).center());
    // Clicking a file puts its bare name, not its path, into the name edit.
    EXPECT_EQ(form.EditFileName->text(), "b.log");
}

TEST_F(FileSelTest, OkChecksInOrder)
{
    struct Case {
        const char* label;
        bool mustExist;
        bool prompt;
        const char* name;
        int answer;
        std::vector<std::string> messages;
        bool accepted;
        const char* shownName; // what the name edit shows afterwards
    };
    // Traced: an empty name stops at the first check, even with both options on. "new" gets the
    // type's extension before the existence check, so the edit shows new.plne. sub.txt already has
    // an extension and, being a folder, counts as missing. Declining the overwrite question keeps
    // the dialog open, and a file that does not exist is never asked about.
    const Case cases[] = {
        {"empty name", true, true, "", IDYES, {kNoName}, false, ""},
        {"missing file", true, false, "new", IDOK, {kMissing}, false, "new.plne"},
        {"folder counts as missing", true, false, "sub.txt", IDOK, {kMissing}, false, "sub.txt"},
        {"existing, must exist", true, false, "old", IDOK, {}, true, "old.plne"},
        {"overwrite declined", false, true, "old.plne", IDNO, {kOverwrite}, false, "old.plne"},
        {"overwrite accepted", false, true, "old.plne", IDYES, {kOverwrite}, true, "old.plne"},
        {"new file with prompt", false, true, "new", IDNO, {}, true, "new.plne"},
        {"no checks", false, false, "anything", IDNO, {}, true, "anything.plne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TFileSel dialog;
        dialog.AddFileType(QStringLiteral("設定ファイル"), QStringLiteral("*.plne"), 0);
        dialog.SetInitialFolder(Q(dir / "folder"));
        dialog.SetFileMustExist(c.mustExist);
        dialog.SetOverwritePrompt(c.prompt);
        // Records each message box asked for and answers it with c.answer, so no box waits for a
        // user.
        RecordingMessageBox boxes("ペロリン", c.answer);
        int result = -1;
        WhileModal([&] {
            TFormFileSel& form = *dialog.FileForm();
            TypeName(form, QString::fromUtf8(c.name));
            QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
            EXPECT_EQ(form.EditFileName->text(), QString::fromUtf8(c.shownName));
            // A refused OK leaves the form up; Cancel then ends the modal loop so that ShowModal
            // returns.
            if (form.isVisible())
                form.ButtonCancelClick();
        });
        result = dialog.ShowModal();
        std::vector<std::string> texts;
        for (const auto& shown : boxes.shown) {
            texts.push_back(shown.text);
            EXPECT_EQ(shown.caption, "ペロリン"); // asked for with an empty caption
            // The overwrite question asks yes or no, and the other messages offer only OK.
            EXPECT_EQ(shown.flags,
                      shown.text == kOverwrite ? (MB_YESNO | MB_ICONEXCLAMATION) : (MB_OK | MB_ICONEXCLAMATION));
        }
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(result, c.accepted ? mrOk : mrCancel);
        // An accepted name is the shown folder with a final slash plus the name as the edit shows
        // it, extension included.
        EXPECT_EQ(dialog.GetFileName(), c.accepted ? Q(dir / "folder/") + QString::fromUtf8(c.shownName) : QString());
        dialog.FileForm()->hide();
    }
}

TEST_F(FileSelTest, AddDefaultExtTakesTheFirstPatternsExtension)
{
    struct Case {
        const char* result;
        const char* type;
        const char* expected;
    };
    // Traced: only the first pattern counts, and it lends its extension only when it is "*."
    // followed by a plain extension. So "*.*", "*.pl?e", "*" and "a" add nothing. A name that
    // already has an extension keeps it, and a dot in a folder name does not count as one.
    const Case cases[] = {
        {"/d/backup", "*.plne", "/d/backup.plne"},
        {"/d/backup", "*.*", "/d/backup"},
        {"/d/backup", "*.plne,*.txt", "/d/backup.plne"},
        {"/d/backup", "*.pl?e", "/d/backup"},
        {"/d/backup", "*", "/d/backup"},
        {"/d/backup", "a,b.txt", "/d/backup"},
        {"/d/backup.old", "*.plne", "/d/backup.old"},
        {"/d.dir/backup", "*.plne", "/d.dir/backup.plne"},
    };
    TFormFileSel& form = ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // AddDefaultExt works on ResultName and the type edit, so both are set directly without
        // going through OK.
        form.ResultName = c.result;
        form.EditFileType->setText(QString::fromUtf8(c.type));
        form.AddDefaultExt();
        EXPECT_EQ(form.ResultName, c.expected);
    }
}

TEST_F(FileSelTest, MultiSelectGivesTheSelectedFilesAndTheTypedName)
{
    fs.SetMultiSelect(true);
    WhileModal([&] {
        TFormFileSel& form = *fs.FileForm();
        EXPECT_EQ(form.LBoxFiles->selectionMode(), QAbstractItemView::ExtendedSelection);
        for (const char* name : {"b.log", "a.txt"}) {
            QListWidgetItem* item = form.LBoxFiles->findItems(QString::fromUtf8(name), Qt::MatchExactly).value(0);
            // Control-click adds each file to the selection instead of replacing it.
            QTest::mouseClick(form.LBoxFiles->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              form.LBoxFiles->visualItemRect(item).center());
        }
        // The last clicked name is in the edit; it is not added twice.
        EXPECT_EQ(form.EditFileName->text(), "a.txt");
        QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
    });
    ASSERT_EQ(fs.ShowModal(), mrOk);
    // The selected files come back as full paths in list order, not click order. The typed name is
    // already among them and is not repeated.
    EXPECT_EQ(fs.FileNames(), (QStringList{Q(dir / "folder/a.txt"), Q(dir / "folder/b.log")}));
    EXPECT_EQ(fs.GetFileName(), Q(dir / "folder/a.txt"));

    WhileModal([&] {
        TFormFileSel& form = *fs.FileForm();
        TypeName(form, QStringLiteral("typed.dat"));
        QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
    });
    ASSERT_EQ(fs.ShowModal(), mrOk);
    // At the second show, only the typed name comes back.
    EXPECT_EQ(fs.FileNames(), (QStringList{Q(dir / "folder/typed.dat")}));
}

TEST_F(FileSelTest, CancelLeavesEveryProperty)
{
    fs.AddFileType(QStringLiteral("設定ファイル"), QStringLiteral("*.plne"), 0);
    fs.SetFileName(QStringLiteral("/x/keep.plne"));
    const int left = fs.Left();
    WhileModal([&] {
        TFormFileSel& form = *fs.FileForm();
        EXPECT_EQ(form.EditFileName->text(), "keep.plne");
        TypeName(form, QStringLiteral("other"));
        TypePattern(form, QStringLiteral("*.dat"));
        form.EViewLite->SetFolderName(Q(dir / "other"));
        // Moving the form must not change the component's stored position.
        form.move(form.pos() + QPoint(30, 30));
        QTest::mouseClick(form.ButtonCancel, Qt::LeftButton);
    });
    EXPECT_EQ(fs.ShowModal(), mrCancel);
    // The name, folder, type index, position and file list are all as they were before the show.
    EXPECT_EQ(fs.GetFileName(), "/x/keep.plne");
    EXPECT_EQ(fs.GetInitialFolder(), Q(dir / "folder"));
    EXPECT_EQ(fs.FileTypeIndex(), 0);
    EXPECT_EQ(fs.Left(), left);
    EXPECT_TRUE(fs.FileNames().isEmpty());
}

TEST_F(FileSelTest, TypedPatternGivesIndexMinusOneAndStaysForTheNextShow)
{
    fs.AddFileType(QStringLiteral("設定ファイル"), QStringLiteral("*.plne"), 0);
    WhileModal([&] {
        TFormFileSel& form = *fs.FileForm();
        TypePattern(form, QStringLiteral("*.dat"));
        TypeName(form, QStringLiteral("c.dat"));
        QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
    });
    ASSERT_EQ(fs.ShowModal(), mrOk);
    // A typed pattern leaves the type index at -1.
    EXPECT_EQ(fs.FileTypeIndex(), -1);
    EXPECT_EQ(fs.GetFileName(), Q(dir / "folder/c.dat"));
    EXPECT_EQ(fs.GetInitialFolder(), Q(dir / "folder"));

    WhileModal([&] {
        TFormFileSel& form = *fs.FileForm();
        // The next show restores the typed pattern, the list it gives, and the chosen file's name.
        EXPECT_EQ(form.EditFileType->text(), "*.dat");
        EXPECT_EQ(ListedNames(form), QStringList{"c.dat"});
        EXPECT_EQ(form.EditFileName->text(), "c.dat");
        form.ButtonCancelClick();
    });
    fs.ShowModal();
}

TEST_F(FileSelTest, MissingInitialFolderOpensOnTheNearestFolderAbove)
{
    // A name typed then goes where the dialog shows, never into the folder
    // the program happened to start in.
    TFileSel dialog;
    // Neither folder exists, so the dialog falls back to dir, the nearest folder above that does.
    dialog.SetInitialFolder(Q(dir / "gone/deeper"));
    WhileModal([&] {
        TFormFileSel& form = *dialog.FileForm();
        EXPECT_EQ(form.EViewLite->FolderName(), Q(dir.Path()));
        TypeName(form, QStringLiteral("bare"));
        QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
    });
    ASSERT_EQ(dialog.ShowModal(), mrOk);
    // The all-files type adds no extension, so the name stays bare.
    EXPECT_EQ(dialog.GetFileName(), Q(dir / "bare"));
    // Accepting stores the folder shown, not the one asked for.
    EXPECT_EQ(dialog.GetInitialFolder(), Q(dir.Path()));

    // At a later show too, and a folder that is not absolute opens on the
    // home folder.
    struct Case {
        std::string initial;
        std::string shown;
    };
    const Case cases[] = {
        {dir / "folder", dir / "folder"},
        {dir / "folder/missing", dir / "folder"},
        {"relative/folder", HomeFolder().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        dialog.SetInitialFolder(Q(c.initial));
        WhileModal([&] {
            EXPECT_EQ(dialog.FileForm()->EViewLite->FolderName(), Q(c.shown));
            dialog.FileForm()->ButtonCancelClick();
        });
        dialog.ShowModal();
    }
}

TEST_F(FileSelTest, ATypedAbsolutePathIsTheWholePath)
{
    fs.AddFileType(QStringLiteral("設定ファイル"), QStringLiteral("*.plne"), 0);
    WhileModal([&] {
        TypeName(*fs.FileForm(), Q(dir / "other/saved"));
        QTest::mouseClick(fs.FileForm()->ButtonOk, Qt::LeftButton);
    });
    ASSERT_EQ(fs.ShowModal(), mrOk);
    // The extension is added to the full path, and the file's folder becomes the initial folder.
    EXPECT_EQ(fs.GetFileName(), Q(dir / "other/saved.plne"));
    EXPECT_EQ(fs.GetInitialFolder(), Q(dir / "other"));
}

TEST_F(FileSelTest, ShowingAgainShowsFoldersMadeOrRemovedMeanwhile)
{
    // The first show builds the tree; the changes on disk follow before the second show.
    WhileModal([&] { fs.FileForm()->ButtonCancelClick(); });
    fs.ShowModal();
    dir.MakeFolder("made");
    std::filesystem::remove_all(dir / "other");
    dir.Write("folder/late.txt", "l");
    WhileModal([&] {
        TFormFileSel& form = *fs.FileForm();
        const QTreeWidgetItem* selected = form.EViewLite->currentItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(form.EViewLite->FolderName(), Q(dir / "folder"));
        QStringList siblings;
        for (int i = 0; i < selected->parent()->childCount(); ++i)
            siblings << selected->parent()->child(i)->text(0);
        // The tree under dir was rebuilt: other is gone and made is there.
        EXPECT_EQ(siblings, (QStringList{"folder", "made"}));
        // The file list is read again too.
        EXPECT_TRUE(ListedNames(form).contains("late.txt"));
        form.ButtonCancelClick();
    });
    fs.ShowModal();
}

TEST_F(FileSelTest, NamesThatAreNotUtf8KeepTheirBytes)
{
    // "bad\xff" shown decoded reads as "bad\xef\xbf\xbd", which is another
    // folder's name: the list and the file chosen must stay with the first.
    const std::string bad = "bad\xff";
    const std::string decoy = "bad\xef\xbf\xbd";
    dir.Write(bad + "/inside.plne", "i");
    dir.Write(bad + "/name\xfe.plne", "n");
    dir.Write(decoy + "/decoy.plne", "d");
    TFormFileSel& form = ShowForm();
    form.EViewLite->SetFolderName(Q(dir.Path()));
    QTreeWidgetItem* top = form.EViewLite->currentItem();
    ASSERT_NE(top, nullptr);
    form.EViewLite->expandItem(top);
    QTreeWidgetItem* badNode = nullptr;
    // The node text is the decoded name, which the decoy shares; the raw bytes kept under UserRole
    // tell the two folders apart.
    for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->data(0, Qt::UserRole).toByteArray().toStdString() == bad)
            badNode = top->child(i);
    ASSERT_NE(badNode, nullptr);
    form.EViewLite->setCurrentItem(badNode);
    // Only the two files of the bad folder are listed, not the decoy's.
    ASSERT_EQ(form.LBoxFiles->count(), 2);
    EXPECT_EQ(form.LBoxFiles->item(0)->text(), "inside.plne");

    // A name clicked in the list, and a name typed, land in that folder.
    QListWidgetItem* item = form.LBoxFiles->item(1);
    QTest::mouseClick(form.LBoxFiles->viewport(), Qt::LeftButton, {}, form.LBoxFiles->visualItemRect(item).center());
    // The form was shown without a modal loop, so OK is clicked here directly and fills the
    // component's paths.
    QTest::mouseClick(form.ButtonOk, Qt::LeftButton);
    // FilePath gives the name's bytes as they are on disk, including the ones that do not decode.
    EXPECT_EQ(fs.FilePath(), dir / bad + "/name\xfe.plne");
    EXPECT_EQ(fs.InitialFolderPath(), dir / bad);

    WhileModal([&] {
        TypeName(*fs.FileForm(), QStringLiteral("typed.plne"));
        QTest::mouseClick(fs.FileForm()->ButtonOk, Qt::LeftButton);
    });
    ASSERT_EQ(fs.ShowModal(), mrOk);
    EXPECT_EQ(fs.FilePath(), dir / bad + "/typed.plne");
    // A typed name goes into the folder stored from the raw bytes.
    EXPECT_EQ(fs.InitialFolderPath(), dir / bad);
}

TEST_F(FileSelTest, MessagesOpenOverTheDialog)
{
    // Uses the real message box with a caption callback; the previous handler is put back after
    // the show.
    QtMessageBox boxes([] { return std::string("ペロリン"); });
    MessageBoxHandler* previous = CurrentMessageBoxHandler();
    SetMessageBoxHandler(&boxes);
    QWidget* owner = nullptr;
    QRect boxPlace;
    // Closes the box once it is up, noting where it opened.
    QTimer closer;
    int ticks = 0;
    // Polls every 10 ms and stops at the first tick that finds a modal box, or after 500 ticks, so
    // it cannot run on forever.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            owner = box->parentWidget();
            boxPlace = box->frameGeometry();
            box->done(QMessageBox::Ok);
        }
        if (box != nullptr || ++ticks > 500)
            closer.stop();
    });
    WhileModal([&] {
        TFormFileSel& form = *fs.FileForm();
        form.move(8, 8);
        TypeName(form, QString());
        closer.start(10);
        // An empty name makes OK show its message in a nested modal loop, which the timer closes;
        // Cancel then ends the dialog.
        form.ButtonOkClick();
        form.ButtonCancelClick();
    });
    fs.ShowModal();
    SetMessageBoxHandler(previous);
    // The box's parent is the dialog itself.
    EXPECT_EQ(owner, fs.Form());
    // Over the dialog, not in the middle of the screen.
    EXPECT_TRUE(fs.Form()->frameGeometry().intersects(boxPlace)) << boxPlace.x() << "," << boxPlace.y();
}

TEST_F(FileSelTest, SuccessfulOkNotifiesTheControl)
{
    class Receiver : public QObject {
    public:
        // Counts only the custom event type and passes every event on to QObject.
        bool event(QEvent* event) override
        {
            if (event->type() == QEvent::User + 7)
                ++received;
            return QObject::event(event);
        }
        int received = 0;
    } receiver;
    fs.SetNotifyControl(&receiver);
    fs.SetNotifyMessage(QEvent::User + 7);
    WhileModal([&] {
        TypeName(*fs.FileForm(), QStringLiteral("a.txt"));
        // Return in the name edit presses the default OK button.
        QTest::keyClick(fs.FileForm()->EditFileName, Qt::Key_Return); // the default button
    });
    ASSERT_EQ(fs.ShowModal(), mrOk);
    // One event per successful OK.
    EXPECT_EQ(receiver.received, 1);
    EXPECT_EQ(fs.GetFileName(), Q(dir / "folder/a.txt"));

    // A built-in event type is not sent: its handler would look for data a
    // bare event does not carry.
    class TimerWatcher : public QObject {
    public:
        void timerEvent(QTimerEvent*) override { ++timers; }
        int timers = 0;
    } watcher;
    fs.SetNotifyControl(&watcher);
    fs.SetNotifyMessage(QEvent::Timer);
    // The name kept from the previous show lets OK succeed again without typing.
    WhileModal([&] { QTest::mouseClick(fs.FileForm()->ButtonOk, Qt::LeftButton); });
    ASSERT_EQ(fs.ShowModal(), mrOk);
    EXPECT_EQ(watcher.timers, 0);
}

} // namespace
