// SPDX-License-Identifier: MIT
#include "components/TFormFileSel.h"

#include "components/TExpViewLite.h"
#include "components/TFileSel.h"
#include "platform/FolderSource.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/FontChoice.h"
#include "platform/qt/TextFit.h"
#include "shared/MsgBox.h"
#include "shared/NameOrder.h"

#include "ui_FormFileSel.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <algorithm>
#include <unordered_set>

namespace {

// The name as the file system holds it; the text shown may differ for a name
// that is not UTF-8.
constexpr int NameRole = Qt::UserRole;

// The name part of a path: what follows its last "/".
std::string NamePart(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// A file of the list, kept in the order the folder tree uses.
class FileItem : public QListWidgetItem {
public:
    explicit FileItem(const std::string& name)
        : QListWidgetItem(QFile::decodeName(QByteArray::fromStdString(name)), nullptr, QListWidgetItem::UserType)
    {
        setData(NameRole, QByteArray::fromStdString(name));
    }
    bool operator<(const QListWidgetItem& other) const override
    {
        return NameLess(TFormFileSel::FileNameOf(*this), TFormFileSel::FileNameOf(other));
    }
};

} // namespace

TFormFileSel::TFormFileSel(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FormFileSel>())
{
    ui->setupUi(this);
    setFont(WithInstalledGothic(font()));
    CondenseTextsToFit(this);
    Panel1 = ui->Panel1;
    EViewLite = ui->EViewLite;
    Splitter1 = ui->Splitter1;
    LBoxFiles = ui->LBoxFiles;
    Label1 = ui->Label1;
    EditFileName = ui->EditFileName;
    Label2 = ui->Label2;
    EditFileType = ui->EditFileType;
    CBoxFileType = ui->CBoxFileType;
    ButtonOk = ui->ButtonOk;
    ButtonCancel = ui->ButtonCancel;

    EViewLite->Loaded();
    Splitter1->setSizes({217, 324});
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    connect(EViewLite, &TExpViewLite::OnChange, this, &TFormFileSel::EViewLiteChange);
    connect(LBoxFiles, &QListWidget::itemSelectionChanged, this, &TFormFileSel::LBoxFilesClick);
    connect(LBoxFiles, &QListWidget::itemClicked, this, &TFormFileSel::LBoxFilesClick);
    connect(LBoxFiles, &QListWidget::itemDoubleClicked, this, &TFormFileSel::ButtonOkClick);
    connect(CBoxFileType, &QComboBox::activated, this, &TFormFileSel::CBoxFileTypeChange);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormFileSel::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormFileSel::ButtonCancelClick);
    EditFileType->installEventFilter(this);
}

TFormFileSel::~TFormFileSel() = default;

void TFormFileSel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TFormFileSel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditFileType) {
        if (event->type() == QEvent::FocusIn)
            EditFileTypeEnter();
        else if (event->type() == QEvent::FocusOut)
            EditFileTypeExit();
        else if (event->type() == QEvent::KeyPress && EditFileTypeKeyPress(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormFileSel::FormShow()
{
    EditFileType->setReadOnly(!WildCardFree);
    CBoxFileType->setCurrentIndex(FileTypeIndex);
    CBoxFileTypeChange();
}

void TFormFileSel::CBoxFileTypeChange()
{
    if (CBoxFileType->currentIndex() < 0)
        return;
    // The entry is "name (patterns)": the patterns are what follows the first
    // "(" without the closing ")".
    const QString entry = CBoxFileType->currentText();
    const QString rest = entry.mid(entry.indexOf(QLatin1Char('(')) + 1);
    EditFileType->setText(rest.left(rest.size() - 1));
    RefreshFileList();
}

void TFormFileSel::EditFileTypeEnter()
{
    // Enter in the type edit applies the pattern instead of pressing OK.
    ButtonOk->setDefault(false);
}

void TFormFileSel::EditFileTypeExit()
{
    ButtonOk->setDefault(true);
    if (EditFileType->isModified())
        ApplyTypedPattern();
}

bool TFormFileSel::EditFileTypeKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (EditFileType->isModified())
        ApplyTypedPattern();
    return true;
}

void TFormFileSel::ApplyTypedPattern()
{
    EditFileType->setModified(false);
    CBoxFileType->setCurrentIndex(-1);
    RefreshFileList();
}

void TFormFileSel::EViewLiteChange()
{
    EViewLite->setToolTip(EViewLite->PathName());
    RefreshFileList();
}

void TFormFileSel::LBoxFilesClick()
{
    const QListWidgetItem* item = LBoxFiles->currentItem();
    if (item != nullptr && item->isSelected())
        OfferName(FileNameOf(*item));
}

void TFormFileSel::OfferName(const std::string& name)
{
    offeredName_ = name;
    offeredText_ = QFile::decodeName(QByteArray::fromStdString(name));
    EditFileName->setText(offeredText_);
}

std::string TFormFileSel::FileNameOf(const QListWidgetItem& item)
{
    return item.data(NameRole).toByteArray().toStdString();
}

std::string TFormFileSel::NameBytes() const
{
    const QString text = EditFileName->text();
    return text == offeredText_ ? offeredName_ : QFile::encodeName(text).toStdString();
}

void TFormFileSel::RefreshFileList()
{
    if (!EViewLite->IsLoaded() || EViewLite->Path().empty())
        return;
    const BusyCursor busy;
    LBoxFiles->setUpdatesEnabled(false);
    if (EditFileType->text().isEmpty())
        EditFileType->setText(QStringLiteral("*.*"));
    std::string patterns = EditFileType->text().toStdString();
    LBoxFiles->clear();

    // Patterns are split at commas and taken as typed: a blank after a comma
    // is part of the next pattern. A file two patterns match is listed once;
    // names are compared exactly, since two files may differ in case only.
    const std::string folder = EViewLite->Path();
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    while (!patterns.empty()) {
        const size_t comma = patterns.find(',');
        const std::string pattern = patterns.substr(0, comma);
        patterns = comma == std::string::npos ? std::string() : patterns.substr(comma + 1);
        for (std::string& name : EViewLite->Source().ListFiles(folder, pattern))
            if (seen.insert(name).second)
                names.push_back(std::move(name));
    }
    // Adding to a sorted list one by one sorts on every insert: the items go
    // in already in order, with sorting off.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NameLess(a, b); });
    LBoxFiles->setSortingEnabled(false);
    for (const std::string& name : names)
        LBoxFiles->addItem(new FileItem(name));
    LBoxFiles->setSortingEnabled(true);

    LBoxFiles->setUpdatesEnabled(true);
}

void TFormFileSel::AddDefaultExt()
{
    if (NamePart(ResultName).find('.') != std::string::npos)
        return;
    const std::string type = EditFileType->text().toStdString();
    const size_t dot = type.find('.');
    if (dot == std::string::npos)
        return;
    const size_t comma = type.find(',');
    const std::string ext = comma == std::string::npos ? type.substr(dot)
                            : comma < dot              ? std::string()
                                                       : type.substr(dot, comma - dot);
    if (ext.find_first_of("*?") != std::string::npos)
        return;
    ResultName += ext;
}

void TFormFileSel::ButtonOkClick()
{
    if (EditFileName->text().isEmpty()) {
        MsgBox("ファイルを指定して下さい。", "", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::string name = NameBytes();
    if (name.front() == '/') {
        // A typed absolute path is the whole path; the tree follows it where
        // it can, so that the next show opens on its folder.
        ResultName = name;
        const std::string folder = name.substr(0, name.rfind('/') + 1);
        EViewLite->SetPath(folder);
    } else {
        ResultName = EViewLite->Path() + name;
    }
    AddDefaultExt();
    OfferName(NamePart(ResultName));
    const bool exists = EViewLite->Source().FileExists(ResultName);
    if (FileMustExist && !exists) {
        MsgBox("ファイルが存在しません。", "", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (OverwritePrompt && exists && MsgBox("上書きしてよろしいですか？", "", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    if (Wrapper)
        Wrapper->DialogToProp();
    done(QDialog::Accepted);
    // Only the user event range: a built-in event type would reach its
    // handler without the data that type carries.
    if (NotifyControl && NotifyMessage >= QEvent::User && NotifyMessage <= QEvent::MaxUser) {
        QEvent notice(static_cast<QEvent::Type>(NotifyMessage));
        QCoreApplication::sendEvent(NotifyControl, &notice);
    }
}

void TFormFileSel::ButtonCancelClick()
{
    done(QDialog::Rejected);
}
