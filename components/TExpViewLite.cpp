// SPDX-License-Identifier: MIT
#include "components/TExpViewLite.h"

#include "platform/PosixFolderSource.h"
#include "platform/qt/BusyCursor.h"
#include "shared/AsciiCase.h"
#include "shared/NameOrder.h"

#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <unordered_map>

namespace {

// The folder's name as the file system holds it; the text shown may differ
// for a name that is not UTF-8.
constexpr int NameRole = Qt::UserRole;

const FolderSource& RealFileSystem()
{
    static const PosixFolderSource source;
    return source;
}

std::string NameOf(const QTreeWidgetItem* node)
{
    return node->data(0, NameRole).toByteArray().toStdString();
}

} // namespace

TExpViewLite::TExpViewLite(QWidget* parent) : QTreeWidget(parent), source_(&RealFileSystem())
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A deep or long name is shown whole; the view scrolls sideways to it.
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QTreeWidget::itemExpanded, this, &TExpViewLite::ItemExpanded);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        if (current != nullptr && current != previous)
            emit OnChange();
    });
    Update();
}

void TExpViewLite::Loaded()
{
    loaded_ = true;
    ExpandLock = false;
}

void TExpViewLite::SetFolderSource(const FolderSource* source)
{
    source_ = source != nullptr ? source : &RealFileSystem();
    Update();
}

void TExpViewLite::Update()
{
    const BusyCursor busy(this);
    clear();
    auto* root = new QTreeWidgetItem(this, QStringList(QStringLiteral("/")));
    root->setData(0, NameRole, QByteArray());
    SetChildrenFlag(root, false);
    ExpPlusIcon(root);
}

bool TExpViewLite::HasChildrenFlag(const QTreeWidgetItem* node)
{
    return node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void TExpViewLite::SetChildrenFlag(QTreeWidgetItem* node, bool on)
{
    node->setChildIndicatorPolicy(on ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicator);
}

void TExpViewLite::ExpPlusIcon(QTreeWidgetItem* node)
{
    if (source_->MayHaveSubFolders(GetPath(node)))
        SetChildrenFlag(node, true);
}

QTreeWidgetItem* TExpViewLite::MakeNode(const std::string& name, bool expandable) const
{
    const QByteArray bytes = QByteArray::fromStdString(name);
    // Only the text shown is decoded; the node keeps the bytes.
    auto* node = new QTreeWidgetItem(QStringList(QFile::decodeName(bytes)));
    node->setData(0, NameRole, bytes);
    SetChildrenFlag(node, expandable);
    return node;
}

bool TExpViewLite::MakeSubNode(QTreeWidgetItem* node)
{
    auto folders = source_->ListSubFolders(GetPath(node));
    if (!folders)
        return false;
    // The order the file list beside the tree uses, the same whatever the
    // locale.
    std::sort(folders->begin(), folders->end(), [](const FolderSource::SubFolder& a, const FolderSource::SubFolder& b) {
        return NameLess(a.name, b.name);
    });
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(folders->size()));
    for (const FolderSource::SubFolder& folder : *folders)
        children.append(MakeNode(folder.name, folder.expandable));
    node->addChildren(children);
    return true;
}

void TExpViewLite::Refresh()
{
    if (topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* root = topLevelItem(0);
    if (root->childCount() > 0)
        RefreshNode(root);
    else
        ExpPlusIcon(root);
}

bool TExpViewLite::HoldsSelection(const QTreeWidgetItem* node) const
{
    for (const QTreeWidgetItem* at = currentItem(); at != nullptr; at = at->parent())
        if (at == node)
            return true;
    return false;
}

void TExpViewLite::RefreshNode(QTreeWidgetItem* node)
{
    // Only open folders and those on the way to the selection are listed
    // again: what is closed is fetched when it is opened, as ever.
    const auto folders = source_->ListSubFolders(GetPath(node));
    if (!folders)
        return;
    std::unordered_map<std::string, bool> present;
    for (const FolderSource::SubFolder& folder : *folders)
        present.emplace(folder.name, folder.expandable);

    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = node->child(i);
        if (present.count(NameOf(child)) != 0)
            continue;
        // The selection moves up before its node goes, so that it lands on
        // the nearest folder that is still there.
        if (HoldsSelection(child))
            setCurrentItem(node);
        delete child;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        const auto found = present.find(NameOf(child));
        if (child->isExpanded() || HoldsSelection(child)) {
            RefreshNode(child);
        } else {
            // A closed folder is listed afresh when it is next opened.
            qDeleteAll(child->takeChildren());
            SetChildrenFlag(child, found->second);
        }
        present.erase(found);
    }
    for (const auto& [name, expandable] : present) {
        int at = 0;
        while (at < node->childCount() && NameLess(NameOf(node->child(at)), name))
            ++at;
        node->insertChild(at, MakeNode(name, expandable));
    }
    if (node->childCount() == 0) {
        node->setExpanded(false);
        SetChildrenFlag(node, false);
    } else {
        SetChildrenFlag(node, true);
    }
}

bool TExpViewLite::CanExpand(QTreeWidgetItem* node)
{
    if (ExpandLock)
        return false;
    if (node->childCount() > 0)
        return true;
    const BusyCursor busy(this);
    if (!MakeSubNode(node))
        return false;
    if (node->childCount() == 0)
        SetChildrenFlag(node, false);
    return true;
}

void TExpViewLite::ItemExpanded(QTreeWidgetItem* node)
{
    // The view has opened the node already; a refused expansion closes it
    // again before anything is drawn.
    if (!CanExpand(node))
        node->setExpanded(false);
}

std::string TExpViewLite::GetPath(const QTreeWidgetItem* node) const
{
    std::string path;
    for (; node != nullptr; node = node->parent())
        path = NameOf(node) + "/" + path;
    return path;
}

QString TExpViewLite::PathName() const
{
    return QFile::decodeName(QByteArray::fromStdString(GetPath(currentItem())));
}

QString TExpViewLite::FolderName() const
{
    const QString path = PathName();
    // The root has no name of its own: without its "/" it would read as no
    // selection at all.
    return path.size() > 1 ? path.chopped(1) : path;
}

QTreeWidgetItem* TExpViewLite::SerchChildNode(QTreeWidgetItem* node, const std::string& name)
{
    CanExpand(node);
    if (!HasChildrenFlag(node))
        return nullptr;
    // Two folders may differ in letter case only: the exact one wins.
    QTreeWidgetItem* folded = nullptr;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        const std::string childName = NameOf(child);
        if (childName == name)
            return child;
        if (folded == nullptr && EqualAsciiNoCase(childName, name))
            folded = child;
    }
    return folded;
}

void TExpViewLite::keyPressEvent(QKeyEvent* event)
{
    // The view's "*" opens every folder below the node, all at once on this
    // thread: a link to "." makes that endless. It opens the node one level,
    // as "+" and the right arrow do.
    if (event->key() == Qt::Key_Asterisk) {
        if (QTreeWidgetItem* node = currentItem())
            node->setExpanded(true);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TExpViewLite::SetPathName(const QString& value)
{
    SetPath(QFile::encodeName(value).toStdString());
}

bool TExpViewLite::SetPath(const std::string& value)
{
    std::string text = value;
    // Only an absolute path names a folder of the tree.
    if (text.empty() || text.front() != '/' || topLevelItemCount() == 0)
        return false;
    if (text.back() != '/')
        text += '/';
    QTreeWidgetItem* current = topLevelItem(0);
    text.erase(0, 1);
    while (!text.empty()) {
        // "/" never occurs inside a UTF-8 sequence, so the first one found by
        // byte ends the segment.
        const size_t k = text.find('/');
        const std::string segment = text.substr(0, k);
        const bool lock = ExpandLock;
        ExpandLock = false;
        current->setExpanded(true);
        ExpandLock = lock;
        current = SerchChildNode(current, segment);
        if (current == nullptr)
            return false;
        text.erase(0, k + 1);
    }
    setCurrentItem(current);
    scrollToItem(current);
    return true;
}
