// Times opening the largest passport the editor can write: every text at its limit in characters
// that the file escapes, 10 authors and 3 supervisors, both main sections with all languages and
// the two extra sections, and a 300 x 300 picture of noise, which JPEG compresses worst. Beside it,
// in turns in the same run, the yardstick: libxml2 parsing the same bytes as `xmllint --noout`
// does (xmlReadMemory with its default options, a whole document tree), and the whole xmllint
// process; the ratios of each pair, median and spread.
//
//   lumarinda-bench-reopen [runs]

#include "LargestPassport.h"
#include "Timing.h"
#include "core/passport/PassportDocument.h"
#include "core/passport/PassportReader.h"
#include "core/passport/XmlTree.h"
#include "core/shell/Failure.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <libxml/parser.h>
#include <vector>

namespace {

double elapsedMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename F>
double timeOnce(F&& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return elapsedMs(start);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Ours and a yardstick in turns, so that a load on the machine weighs on both alike.
template <typename Ours, typename Yardstick>
void beside(const char* name, int runs, double target, Ours&& ours, Yardstick&& yardstick)
{
    std::vector<double> a;
    std::vector<double> b;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        a.push_back(timeOnce(ours));
        b.push_back(timeOnce(yardstick));
        ratios.push_back(a.back() / b.back());
    }
    const double ratio = median(ratios);
    std::printf("readPassportFile beside %-28s %d pairs: %7.3f ms / %7.3f ms, ratio median %.2f, spread %.2f-%.2f"
                " (target at most %.2f%s)\n",
                name, runs, median(a), median(b), ratio, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), target, ratio <= target ? "" : ", MISSED");
}

// xmllint's own defaults (XML_PARSE_COMPACT | XML_PARSE_BIG_LINES), a document tree made and freed.
void parseAsXmllint(const QByteArray& file)
{
    xmlDocPtr document = xmlReadMemory(file.constData(), static_cast<int>(file.size()), "largest.qdx.xml", nullptr,
                                       XML_PARSE_COMPACT | XML_PARSE_BIG_LINES);
    if (!document)
        std::abort();
    xmlFreeDoc(document);
}

void runXmllint(const QString& path)
{
    if (QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}) != 0)
        std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    try {
        const QByteArray file = serializePassportDocument(
            BuildPassportDocument(largest::largestPassport(), PassportDocumentKind::Saved, 0));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("largest.qdx.xml"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            return 1;
        out.close();
        std::printf("largest passport: %lld bytes, %d runs\n", static_cast<long long>(file.size()), runs);

        report("readPassportDocument", timed(runs, [&](int) { readPassportDocument(file); }));
        // Where the time goes: the tree alone, and the reading with the picture only checked.
        report("  parseXmlTree alone", timed(runs, [&](int) { parseXmlTree(file); }));
        report("  the picture checked, not decoded",
               timed(runs, [&](int) { readPassportDocument(file, nullptr, PictureReading::Checked); }));
        report("readPassportFile", timed(runs, [&](int) { readPassportFile(path); }));
        report("read + build + serialise again", timed(runs, [&](int) {
                   const ReadPassport read = readPassportDocument(file);
                   if (serializePassportDocument(BuildPassportDocument(read.passport, PassportDocumentKind::Saved,
                                                                       read.storedSeconds)) != file)
                       std::abort();
               }));
        xmlInitParser();
        beside(
            "libxml2 in-process (xmlReadMemory)", runs, 1.5, [&] { readPassportFile(path); },
            [&] { parseAsXmllint(file); });
        beside(
            "the process xmllint --noout", std::min(runs, 50), 1.5, [&] { readPassportFile(path); },
            [&] { runXmllint(path); });
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
