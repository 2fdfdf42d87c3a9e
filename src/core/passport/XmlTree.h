#pragma once

#include "core/passport/XmlElement.h"

#include <QByteArray>

// A file as a small tree of XmlElement: the middle step between a file's bytes and a passport.
// Comments and processing instructions play no part; text around them is joined, as a parser's
// application sees it. Names in a namespace read "{uri}name".

// More characters of text than any element of the passport may hold, line breaks doubled.
constexpr qsizetype kMaxKeptText = 4096;
// More attributes than any element of the passport has (6), with room for namespace declarations.
constexpr int kMaxAttributes = 8;
// The passport nests five deep and no element has more than 13 children. Beyond that the tree
// keeps nothing, so a file of a million elements costs no more memory than a small one, and the
// checks still find what does not belong.
constexpr int kMaxDepth = 6;
constexpr qsizetype kMaxChildren = 16;

// The document's root element, read by libxml2 as it goes (no document tree, no network, no
// document type: nothing is fetched or expanded). Time and memory stay proportional to the size of
// the bytes: an element with more than kMaxAttributes attributes is refused before the parser
// reads them, nesting deeper than the passport's and more children than it has are not kept (the
// first one beyond stands for them), and text beyond kMaxKeptText is not kept. Throws Failure
// naming the first problem: not UTF-8, a document type declaration or entity reference, not
// well-formed (namespaces included). Safe on several threads at once.
XmlElement parseXmlTree(const QByteArray& bytes);
