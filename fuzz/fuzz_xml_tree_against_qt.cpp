// Any bytes read by the libxml2 reader and by the QXmlStreamReader reader it replaces: the same
// tree or the same refusal, word for word.

#include "FuzzCheck.h"
#include "core/passport/QtXmlTree.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<QString> difference = xmlTreeDifference(bytes)) {
        std::fprintf(stderr, "%s\n", difference->toUtf8().constData());
        // A place that differs is kept for a look, when asked; a different verdict or wording ends the run.
        if (differsInPlaceOnly(*difference)) {
            if (const QByteArray places = qgetenv("LUMARINDA_PLACE_DIFFERENCES"); !places.isEmpty()) {
                QFile kept(QString::fromLocal8Bit(places) + u'/' +
                           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
                if (kept.open(QIODevice::WriteOnly))
                    kept.write(bytes);
            }
            return 0;
        }
        FUZZ_CHECK(!"the readers differ");
    }
    return 0;
}
