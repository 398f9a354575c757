// SPDX-License-Identifier: MIT
#include "components/TFileSel.h"

#include "components/ApplicationForms.h"
#include "components/TExpViewLite.h"
#include "components/TFormFileSel.h"
#include "shared/AsciiCase.h"
#include "shared/HomeFolder.h"
#include "shared/ProgramPath.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <climits>

namespace {

// Two strings match only at equal length, since the four-iterator std::equal also compares the
// ends; each character pair is compared after AsciiLower, so "TEXT (*.TXT)" equals "Text (*.txt)".
bool EqualFoldingAscii(const QString& a, const QString& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](QChar x, QChar y) { return AsciiLower(x.unicode()) == AsciiLower(y.unicode()); });
}

// Without a "/", rfind gives npos and npos + 1 wraps to 0, so the whole string comes back: "a.txt"
// stays "a.txt", "/d/a.txt" gives "a.txt", and "/d/" gives an empty name.
std::string NamePart(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

QString Shown(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// The folder that holds path: without its last name; "/" stays "/".
std::string FolderAbove(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Example: "/a/b/" loses its trailing slash and its last "/" is at 2, giving "/a"; "/a" gives
    // "/". A path without any "/" gives empty, which ends the upward walk in SelectFolder.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

TFileSel::TFileSel(QObject* owner) : TKVLCustomDlg(owner)
{
    SetDialogSize(585, 433);
    CentreOnScreen();
    SetCaption(QStringLiteral("ファイルの選択"));
    // INT_MAX is clamped to the list's end, so this entry goes last; the list is empty here, so it
    // starts as entry 0.
    AddFileType(QStringLiteral("すべてのファイル"), QStringLiteral("*.*"), INT_MAX);
    SetInitialFolder(QString());
}

TFileSel::~TFileSel() = default;

bool TFileSel::AddFileType(const QString& name, const QString& patterns, int index)
{
    // The form's combo later takes the patterns back out of this text as what follows the first
    // "(" minus the last character: "Text" with "*.txt,*.log" becomes "Text (*.txt,*.log)".
    const QString entry = name + QStringLiteral(" (") + patterns + QStringLiteral(")");
    if (std::any_of(FileTypes_.begin(), FileTypes_.end(),
                    [&entry](const QString& existing) { return EqualFoldingAscii(existing, entry); }))
        return false;
    // With two entries, index 9 inserts at 2 (the end) and -3 inserts at 0.
    FileTypes_.insert(std::clamp<qsizetype>(index, 0, FileTypes_.size()), entry);
    return true;
}

bool TFileSel::DeleteFileType(const QString& text)
{
    for (qsizetype i = 0; i < FileTypes_.size(); ++i) {
        // A substring match, so "txt" removes the first entry holding it, such as "Text (*.txt)";
        // any later matches stay.
        if (FileTypes_[i].contains(text, Qt::CaseSensitive)) {
            FileTypes_.removeAt(i);
            return true;
        }
    }
    return false;
}

void TFileSel::ClearFileType()
{
    FileTypes_.clear();
}

void TFileSel::SetFileTypeIndex(int index)
{
    // Checked against the list as it is now, so types added later do not restore a larger index. A
    // negative index is kept; the form then selects no combo entry and leaves its type edit as it
    // was.
    FileTypeIndex_ = index < FileTypes_.size() ? index : 0;
}

QString TFileSel::GetFileName() const
{
    return Shown(FileName_);
}

void TFileSel::SetFileName(const QString& value)
{
    FileName_ = QFile::encodeName(value).toStdString();
}

QString TFileSel::GetInitialFolder() const
{
    return Shown(InitialFolder_);
}

void TFileSel::SetInitialFolder(const QString& value)
{
    SetInitialFolderPath(QFile::encodeName(value).toStdString());
}

void TFileSel::SetInitialFolderPath(const std::string& value)
{
    // A given folder is stored without checking; SelectFolder deals with one that is missing when
    // the dialog shows.
    if (!value.empty()) {
        InitialFolder_ = value;
        return;
    }
    // The program's folder; a program in "/" keeps the root as "/".
    const std::string folder = ProgramFolder();
    InitialFolder_ = folder.empty() ? std::string("/") : folder;
}

void TFileSel::SelectFolder(const std::string& folder)
{
    TExpViewLite* tree = FileForm()->EViewLite;
    // Tries each folder upward: "/x/y/z", then "/x/y", "/x", "/". The "/" check below is needed
    // because FolderAbove("/") returns "/" again.
    for (std::string at = folder; !at.empty(); at = FolderAbove(at)) {
        if (tree->SetPath(at))
            return;
        if (at == "/")
            break;
    }
    tree->SetPath(HomeFolder().string());
}

TFormFileSel* TFileSel::FileForm() const
{
    return static_cast<TFormFileSel*>(Form());
}

void TFileSel::CreateSelf()
{
    auto* form = new TFormFileSel();
    ApplicationForms::Adopt(form);
    // On OK the form calls DialogToProp through Wrapper, so the results are copied here before the
    // form closes.
    form->Wrapper = this;
    SetForm(form);
}

void TFileSel::PropToDialog()
{
    TKVLCustomDlg::PropToDialog();
    TFormFileSel* form = FileForm();
    form->CBoxFileType->clear();
    // Rebuilt on every show, so types added or removed between showings appear.
    form->CBoxFileType->addItems(FileTypes_);
    // Only the name part goes to the edit; the folder part is chosen in the tree below.
    form->OfferName(NamePart(FileName_));
    // Folders made or removed while the dialog was away show now.
    form->EViewLite->Refresh();
    SelectFolder(InitialFolder_);
    form->FileMustExist = FileMustExist_;
    form->OverwritePrompt = OverwritePrompt_;
    form->WildCardFree = WildCardFree_;
    form->FileTypeIndex = FileTypeIndex_;
    form->NotifyMessage = NotifyMessage_;
    form->NotifyControl = NotifyControl_;
    form->LBoxFiles->setSelectionMode(MultiSelect_ ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
}

void TFileSel::DialogToProp()
{
    TKVLCustomDlg::DialogToProp();
    const TFormFileSel* form = FileForm();
    FileName_ = form->ResultName;
    const std::string folder = form->EViewLite->Path();
    // The tree's path ends in "/", since ResultName and the FileNames below are built as path plus
    // name. The stored folder drops that slash: "/home/u/" becomes "/home/u", while "/" stays.
    InitialFolder_ = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    FileTypeIndex_ = form->CBoxFileType->currentIndex();
    if (!MultiSelect_)
        return;
    // Names are compared exactly: two files may differ in case only.
    FileNames_.clear();
    for (int row = 0; row < form->LBoxFiles->count(); ++row) {
        const QListWidgetItem* item = form->LBoxFiles->item(row);
        if (item->isSelected())
            FileNames_.append(Shown(folder + TFormFileSel::FileNameOf(*item)));
    }
    const QString typed = Shown(folder + form->NameBytes());
    if (!FileNames_.contains(typed))
        FileNames_.append(typed);
}
