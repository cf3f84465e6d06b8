// Our content as the desktop sees it, for the clipboard and for drags to other programs.
#pragma once

#include <QMimeData>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

#include "platform/backend/clipboard.h"

namespace backend {

// An item's bytes, made by its producer the first time they are asked for.
inline const std::vector<std::uint8_t>& ProducedBytes(clipboard::Item& item) {
    if (item.produce) {
        item.data = item.produce();
        item.produce = nullptr;
    }
    return item.data;
}

// Each type's bytes are copied for Qt only when a reader asks for them: a large copy costs nothing more
// until some program takes it.
class OfferedMimeData : public QMimeData {
public:
    explicit OfferedMimeData(std::vector<clipboard::Item> items) : FItems(std::move(items)) {
        for (const clipboard::Item& item : FItems)
            FTypes.append(QString::fromStdString(item.mimeType));
    }

    QStringList formats() const override {
        QStringList types = FTypes;
        for (const QString& type : QMimeData::formats())
            if (!types.contains(type))
                types.append(type);
        return types;
    }

    bool hasFormat(const QString& type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override {
        const qsizetype at = FTypes.indexOf(type);
        if (at < 0)
            return QMimeData::retrieveData(type, preferred);
        const std::vector<std::uint8_t>& data = ProducedBytes(FItems[static_cast<std::size_t>(at)]);
        return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    }

private:
    mutable std::vector<clipboard::Item> FItems; // producers run when a reader first asks
    QStringList FTypes;
};

} // namespace backend
