#pragma once

#include "core/passport/XmlElement.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The reader of passport files before libxml2 read them, over QXmlStreamReader: kept beside the
// new one only until the two are shown to give the same tree or the same refusal for any bytes.
XmlElement parseXmlTreeWithQt(const QByteArray& bytes);

// What the two readers make of `bytes`, when they differ: both results written out; nothing
// when they build the same tree or refuse with the same message.
std::optional<QString> xmlTreeDifference(const QByteArray& bytes);

// Whether a difference is only in the place named by the refusal of XML that is not well-formed.
bool differsInPlaceOnly(const QString& difference);
