// Linked into a second build of the reader's tests: every tree the reader parses is parsed by the
// QXmlStreamReader reader too, and any difference in tree or message ends the test.

#include "core/passport/QtXmlTree.h"
#include "core/passport/XmlTree.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

XmlElement realParseXmlTree(const QByteArray& bytes) asm("__real__Z12parseXmlTreeRK10QByteArray");
XmlElement wrappedParseXmlTree(const QByteArray& bytes) asm("__wrap__Z12parseXmlTreeRK10QByteArray");

XmlElement wrappedParseXmlTree(const QByteArray& bytes)
{
    // The comparison calls the reader too, and must reach the real one.
    static thread_local bool comparing = false;
    if (comparing)
        return realParseXmlTree(bytes);
    comparing = true;
    const std::optional<QString> difference = xmlTreeDifference(bytes);
    comparing = false;
    if (difference) {
        std::fprintf(stderr, "The readers differ on %s\n%s\n", bytes.left(300).toPercentEncoding(" <>=\"/").constData(),
                     difference->toUtf8().constData());
        if (const QByteArray dump = qgetenv("LUMARINDA_READERS_DUMP"); !dump.isEmpty()) {
            QFile file(QString::fromLocal8Bit(dump));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        if (qEnvironmentVariableIsEmpty("LUMARINDA_READERS_MAY_DIFFER"))
            std::abort();
    }
    return realParseXmlTree(bytes);
}
