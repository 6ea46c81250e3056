// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services_fixture.h"

#include "repositories/file_system_repository/file_system_repository.h"

#include "support/gate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

/// A well-formed Intel HEX text of `records` data records of 16 bytes and
/// its end record (about 44 bytes a line).
QByteArray hexFile(int records)
{
    // Each record is first gathered as raw bytes (data count, address with the high byte first,
    // type 0, data) and turned into hex text only at the end, so the checksum is summed over
    // exactly the bytes that are written. Only the low 16 bits of the address go in, which is
    // enough up to 4096 records; the 1500 records of the largest file here end at address 23984.
    QByteArray out;
    for (int r = 0; r < records; ++r) {
        const int address = r * 16;
        QByteArray bytes;
        bytes.append(char(16));
        bytes.append(char((address >> 8) & 0xff));
        bytes.append(char(address & 0xff));
        bytes.append(char(0));
        for (int i = 0; i < 16; ++i)
            bytes.append(char((r * 7 + i) & 0xff));
        int sum = 0;
        for (const char b : bytes)
            sum += static_cast<unsigned char>(b);
        // The checksum is the two's complement of the sum's low byte, so a whole record adds up to
        // 0 modulo 256. Record 0 sums to 16 + 120 = 0x88 and gets 0x78. When the low byte is 0 the
        // subtraction gives 0x100, which the outer mask brings back to 0.
        bytes.append(char((0x100 - (sum & 0xff)) & 0xff));
        out += ':' + bytes.toHex().toUpper() + "\r\n";
    }
    return out + ":00000001FF\r\n";
}

/// `body` as one chunk of a chunked answer; `last` adds the closing chunk.
QByteArray chunked(const QByteArray &body, bool last)
{
    QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are written in hex, so a body of 2000 bytes is announced as "7d0". Without the
    // closing "0" chunk the receiver can tell that the answer is not finished, even though this
    // chunk is whole.
    out += QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";
    if (last)
        out += "0\r\n\r\n";
    return out;
}

// `length` goes into the header as given and is not checked against `body`, so an answer can
// promise more than it delivers.
QByteArray withLength(const QByteArray &body, qint64 length)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(length)
        + "\r\n\r\n" + body;
}

} // namespace

// A download leaves two traces, the file under `docs`/firmware and a row in the `file` table. The
// tests check both, because the service skips a fetch only when both are there.
class FirmwareServiceTest : public DataServicesTest {
protected:
    FirmwareService &firmware() { return service<FirmwareService>(); }
    QString fileAt(const QString &path) const { return docs + QStringLiteral("/firmware/") + path; }
    // Makes a file and its row without calling the service, so no request shows up in the
    // backend's log. A failing ASSERT leaves only this helper: the failure is recorded, but the
    // calling test goes on.
    void recordDownloaded(const QString &path, const QByteArray &bytes = "local")
    {
        QDir().mkpath(QFileInfo(fileAt(path)).absolutePath());
        QFile f(fileAt(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        run(FileSystemRepository::offline().save(path));
    }
    // Folders get a trailing slash, so that a folder `a` ("a/") and a file `a` cannot be mistaken
    // for each other in the comparisons.
    QStringList paths(const std::vector<FileSystemEntry> &entries)
    {
        QStringList out;
        for (const FileSystemEntry &e : entries)
            out << e.path() + (e.type() == FileSystemEntryType::directory ? QStringLiteral("/") : QString());
        return out;
    }
};

TEST_F(FirmwareServiceTest, ListingMergesDownloadedFilesWithTheBackendsTree)
{
    recordDownloaded(QStringLiteral("a/x.hex"));
    recordDownloaded(QStringLiteral("a/b/y.hex"));
    // The folder `ab` shares its first letter with `a`: a listing of `a` that went by a bare text
    // prefix would wrongly bring in this file.
    recordDownloaded(QStringLiteral("ab/z.hex"));
    data.firmwareFiles = {{QStringLiteral("a/x.hex"), "x"}, {QStringLiteral("a/w.hex"), "w"}, {QStringLiteral("c.hex"), "c"}};

    // Downloaded entries first (their order among themselves is by change
    // time), then what only the backend has; duplicates dropped.
    QStringList top = paths(run(firmware().findAll(QString())));
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top.last(), QStringLiteral("c.hex"));
    top.removeLast();
    top.sort();
    EXPECT_EQ(top, (QStringList{"a/", "ab/"}));
    QStringList inA = paths(run(firmware().findAll(QStringLiteral("a"))));
    // The three are a/b/, a/x.hex and a/w.hex. a/x.hex is both downloaded and offered by the
    // backend, yet is listed once.
    ASSERT_EQ(inA.size(), 3);
    EXPECT_EQ(inA.last(), QStringLiteral("a/w.hex"));
    // The top folder is asked for with an empty `path` parameter, not by leaving the parameter
    // out.
    EXPECT_EQ(harness.backend.requests("GET", QStringLiteral("/firmware"))[0].query.toString(), QStringLiteral("path="));

    connectivity->kinds = {ConnectivityKind::none};
    // The counts run over the whole log, so the two online listings must be cleared away before
    // the zero below can mean anything.
    harness.backend.clearLog();
    QStringList offline = paths(run(firmware().findAll(QStringLiteral("a"))));
    offline.sort();
    EXPECT_EQ(offline, (QStringList{"a/b/", "a/x.hex"}));
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/firmware")), 0);
}

TEST_F(FirmwareServiceTest, DownloadWritesRecordsAndReportsProgressOnce)
{
    const QByteArray body = hexFile(1500); // about 64 KiB: several chunks
    data.firmwareFiles = {{QStringLiteral("boards/a.hex"), body}};
    QList<QPair<qint64, qint64>> progress;
    run(firmware().download(QStringLiteral("boards/a.hex"), [&](qint64 r, qint64 t) { progress.append({r, t}); }));

    QFile file(fileAt(QStringLiteral("boards/a.hex")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
    ASSERT_FALSE(progress.isEmpty());
    // The last report has received and total both equal to the full size; a total is only known
    // for an answer that is not compressed, see the gzip test below.
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>{body.size(), body.size()}));
    EXPECT_EQ(rows(QStringLiteral("file"), QStringLiteral("path = 'boards/a.hex' AND is_deleted = 0")), 1);

    // Recorded and present: nothing is fetched, also offline.
    connectivity->kinds = {ConnectivityKind::none};
    run(firmware().download(QStringLiteral("boards/a.hex")));
    // The count includes the first download, so 1 means that the second call sent nothing.
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/firmware/download")), 1);

    // Recorded but gone from disk: downloaded again, still one record.
    connectivity->kinds = {ConnectivityKind::wifi};
    QFile::remove(fileAt(QStringLiteral("boards/a.hex")));
    run(firmware().download(QStringLiteral("boards/a.hex")));
    EXPECT_TRUE(QFile::exists(fileAt(QStringLiteral("boards/a.hex"))));
    // This count has no is_deleted condition, so a second row would be noticed even if one of the
    // two were marked as deleted.
    EXPECT_EQ(rows(QStringLiteral("file"), QStringLiteral("path = 'boards/a.hex'")), 1);
}

TEST_F(FirmwareServiceTest, DownloadFailuresLeaveNoFile)
{
    connectivity->kinds = {ConnectivityKind::none};
    EXPECT_EQ(errorOf<FirmwareDownloadFailure>([&] { run(firmware().download(QStringLiteral("a.hex"))); }), "No internet connection");

    connectivity->kinds = {ConnectivityKind::wifi};
    EXPECT_ANY_THROW(run(firmware().download(QStringLiteral("missing.hex")))); // 404
    data.firmwareFiles = {{QStringLiteral("cut.hex"), QByteArray(4096, 'c')}};
    harness.backend.setFault("GET", QStringLiteral("/firmware/download"), {std::nullopt, 0, false, true, -1});
    EXPECT_ANY_THROW(run(firmware().download(QStringLiteral("cut.hex"))));
    EXPECT_FALSE(QFile::exists(fileAt(QStringLiteral("missing.hex"))));
    EXPECT_FALSE(QFile::exists(fileAt(QStringLiteral("cut.hex"))));
    // Part files start with a dot, so without QDir::Hidden a leftover one would not be counted on
    // Unix. The listing is not recursive, which is enough because both paths lie directly in the
    // folder.
    EXPECT_EQ(QDir(docs + QStringLiteral("/firmware")).entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_EQ(rows(QStringLiteral("file")), 0);
}

TEST_F(FirmwareServiceTest, OnlyACompleteIntelHexBodyIsKept)
{
    const QByteArray whole = hexFile(90);
    // 90 records of 45 bytes and the 13 bytes of the end record make 4063. The guard keeps the
    // 2000 bytes of `half` a real cut, which ends 20 bytes into the 45th record.
    ASSERT_GT(whole.size(), 3900);
    const QByteArray half = whole.left(2000);
    // `wire` is the raw answer with its headers, so that framing can be broken on purpose. `kept`
    // decides what is expected of the file and of its row alike.
    struct Case {
        const char *what;
        QByteArray wire;
        bool kept;
        int closeAfterMs = 0;
    };
    // For a cut inside a chunk, the answer is built for `whole`, so its size line says fdf (4063),
    // and is then cut after the first 2000 body bytes; indexOf(half) finds where the body starts
    // because `half` is its beginning. The cases without an end record but with correct framing
    // can only be refused by looking at the content, while the one with neither length nor chunks
    // is refused although all of `whole` arrives.
    const Case cases[] = {
        {"chunked, cut before the last chunk", chunked(half, false), false},
        {"chunked, cut a moment after a chunk", chunked(half, false), false, 50},
        {"chunked, cut inside a chunk", chunked(whole, false).left(chunked(whole, false).indexOf(half) + half.size()), false},
        {"chunked, cut inside a chunk a moment later", chunked(whole, false).left(chunked(whole, false).indexOf(half) + half.size()), false, 50},
        {"chunked with Connection: close, cut", chunked(half, false).replace("Transfer-Encoding", "Connection: close\r\nTransfer-Encoding"), false},
        {"chunked, cut at a record boundary", chunked(whole.left(whole.lastIndexOf(":00000001FF")), false), false},
        {"Content-Length larger than the body", withLength(half, whole.size()), false},
        {"no length and not chunked: the end cannot be told", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + whole, false},
        {"complete but not Intel HEX", withLength("not a firmware", 14), false},
        {"complete but without its end record", chunked(whole.left(whole.lastIndexOf(":00000001FF")), true), false},
        {"chunked and complete", chunked(whole, true), true},
        {"Content-Length and complete", withLength(whole, whole.size()), true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own path, fw1.hex to fw12.hex. With a shared one, a file kept by one
        // case would count as present and the next download would not fetch at all.
        const QString path = QStringLiteral("fw%1.hex").arg(++n);
        // The route handler stays with the backend after this turn of the loop, so it captures its
        // own copies instead of a reference to `c`.
        const QByteArray wire = c.wire;
        const int closeAfterMs = c.closeAfterMs;
        harness.backend.route("GET", QStringLiteral("/firmware/download"), [wire, closeAfterMs](const RecordedRequest &, const QStringList &) {
            return TestResponse::onTheWire(wire, closeAfterMs);
        });
        if (c.kept) {
            run(firmware().download(path));
            QFile file(fileAt(path));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), whole);
            EXPECT_EQ(rows(QStringLiteral("file"), QStringLiteral("path = '%1'").arg(path)), 1);
        } else {
            EXPECT_ANY_THROW(run(firmware().download(path)));
            EXPECT_FALSE(QFile::exists(fileAt(path)));
            EXPECT_EQ(rows(QStringLiteral("file"), QStringLiteral("path = '%1'").arg(path)), 0);
        }
    }
    // Nothing half-written is left beside the kept files.
    EXPECT_EQ(QDir(docs + QStringLiteral("/firmware")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A download killed half-way leaves its part file behind for good, and where
// the system cannot make a file without a name, the body the HTTP client was
// writing beside it ("<part>.XXXXXX"): the next download sweeps every such
// file away, in any folder, but not those of a download running beside it,
// nor a file that only looks a little like one.
TEST_F(FirmwareServiceTest, PartsOfDownloadsCutShortAreSweptByTheNextOne)
{
    const QString root = docs + QStringLiteral("/firmware");
    data.firmwareFiles = {{QStringLiteral("a/held.hex"), hexFile(20)},
                          {QStringLiteral("b.hex"), hexFile(30)},
                          {QStringLiteral("c.hex"), hexFile(10)}};
    // The gate holds back the first download answer until it is opened at the end, which keeps one
    // download running while another one sweeps. With times = 1 the requests for b.hex and c.hex
    // are answered at once.
    Gate answer;
    harness.backend.setFault("GET", QStringLiteral("/firmware/download"), {.times = 1, .holdUntil = answer.future()});
    QCoro::Task<void> held = firmware().download(QStringLiteral("a/held.hex"));
    // Waiting for the request makes sure that the single hold has been used up by a/held.hex;
    // otherwise b.hex could be the one held, and its run() would wait for a gate that is opened
    // only later.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return harness.backend.count("GET", QStringLiteral("/firmware/download")) == 1; }));

    // Lists full paths from every folder, sorted so that they can be compared. The pattern is
    // wider than what the sweep may take: it also matches .download-notes.txt, which is why that
    // name is in each expected list.
    const auto parts = [&] {
        QStringList found;
        QDirIterator it(root, {QStringLiteral(".download-*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        return found;
    };
    const QStringList runningParts = parts();
    ASSERT_EQ(runningParts.size(), 1) << "the running download's part";
    // The body of the running download, as the client names it where it must.
    const QString runningBody = runningParts.first() + QStringLiteral(".Kj7Hg6");
    // Both shapes of leftover, in the top folder and in a subfolder. The last one has no part file
    // beside it, so a body must be swept on its own account too.
    const QStringList cutShort = {root + QStringLiteral("/.download-Ab12Cd"), root + QStringLiteral("/a/.download-x9Y8z7"),
                                  root + QStringLiteral("/a/.download-x9Y8z7.Qw3Er4"),
                                  root + QStringLiteral("/.download-Zz1Yy2.Ab12Cd")};
    // "notes" has five characters where the tails of the leftovers have six, and ".txt" is no such
    // tail either, so the name fits neither shape.
    const QString unrelated = root + QStringLiteral("/a/.download-notes.txt");
    for (const QString &name : cutShort + QStringList{unrelated, runningBody}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(":10000000");
    }

    run(firmware().download(QStringLiteral("b.hex")));
    QStringList left = runningParts + QStringList{runningBody, unrelated};
    left.sort();
    EXPECT_EQ(parts(), left) << "the running download's files and the unrelated one";

    // Only now may the held download go on. That it still ends with all its 20 records shows that
    // the sweep took nothing it needed.
    answer.open();
    run(std::move(held));
    QFile file(fileAt(QStringLiteral("a/held.hex")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), hexFile(20));
    // Its download over, the body left beside its part goes with the next.
    run(firmware().download(QStringLiteral("c.hex")));
    EXPECT_EQ(parts(), QStringList{unrelated});
}

TEST_F(FirmwareServiceTest, CompressedDownloadReportsAnUnknownTotal)
{
    data.gzipDownloads = true;
    data.firmwareFiles = {{QStringLiteral("z.hex"), hexFile(230)}};
    QList<qint64> totals;
    run(firmware().download(QStringLiteral("z.hex"), [&](qint64, qint64 t) { totals.append(t); }));
    ASSERT_FALSE(totals.isEmpty());
    // With a compressed answer the size on the wire is not the size of the content, so the total
    // is reported as -1; the file itself must still hold the unpacked text.
    EXPECT_EQ(totals.last(), -1);
    QFile file(fileAt(QStringLiteral("z.hex")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), hexFile(230));
}

TEST_F(FirmwareServiceTest, PathsLeadingOutOfTheFirmwareFolderAreRefused)
{
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QDir().mkpath(docs + QStringLiteral("/firmware"));
    // The link makes "out/x.hex" a path that looks harmless as text and leaves the folder only
    // once it is resolved on disk.
    ASSERT_TRUE(QFile::link(outside, docs + QStringLiteral("/firmware/out")));
    // Some of these, such as "a/./x.hex" and "a//x.hex", do not lead out but are not in plain
    // form, and are refused as well. The last needs its explicit length of 11 (6 + 1 + 4), since
    // the conversion would otherwise stop at the null character and leave an ordinary "fw.hex".
    const QString refused[] = {"../x.hex", "/etc/passwd", "a/../../x.hex", "a/./x.hex", "", "a//x.hex", "out/x.hex",
                               "a\\..\\x.hex", QString::fromLatin1("fw.hex\0.txt", 11)};
    for (const QString &path : refused) {
        SCOPED_TRACE(path.toStdString());
        // The backend offers the very path that is asked for, so the refusal cannot come from a
        // 404; the zero requests counted below show that it comes before anything is sent.
        data.firmwareFiles = {{path, "evil"}};
        EXPECT_THROW(run(firmware().download(path)), FirmwareDownloadFailure);
        EXPECT_THROW(FirmwarePaths::resolve(path), FirmwareDownloadFailure);
    }
    EXPECT_EQ(harness.backend.count("GET", QStringLiteral("/firmware/download")), 0);
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("file")), 0);

    // A stored row with such a path is never used to delete outside the folder.
    QFile victim(outside + QStringLiteral("/keep.hex"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.close();
    // Saving through the repository puts in a row that download() would have refused. The backend
    // does not offer this path, so the check sees an orphan, and following the link would delete
    // the victim.
    run(FileSystemRepository::offline().save(QStringLiteral("out/keep.hex")));
    run(firmware().checkOrphans());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.hex")));
}

TEST_F(FirmwareServiceTest, OrphansTheBackendNoLongerOffersAreRemoved)
{
    run(firmware().checkOrphans());
    EXPECT_EQ(harness.backend.count("POST", QStringLiteral("/firmware/check")), 0) << "nothing downloaded: nothing asked";

    recordDownloaded(QStringLiteral("a/keep.hex"));
    recordDownloaded(QStringLiteral("a/gone.hex"));
    data.firmwareFiles = {{QStringLiteral("a/keep.hex"), "k"}};
    run(firmware().checkOrphans());
    const auto checks = harness.backend.requests("POST", QStringLiteral("/firmware/check"));
    ASSERT_EQ(checks.size(), 1);
    // Both downloaded paths go up in a single request, not one request each.
    EXPECT_EQ(checks[0].json().toObject().value(QStringLiteral("paths")).toArray().size(), 2);
    EXPECT_TRUE(QFile::exists(fileAt(QStringLiteral("a/keep.hex"))));
    EXPECT_FALSE(QFile::exists(fileAt(QStringLiteral("a/gone.hex"))));
    connectivity->kinds = {ConnectivityKind::none};
    // Offline the listing has only the local records to go by, so this also shows that the row of
    // a/gone.hex went along with its file.
    EXPECT_EQ(paths(run(firmware().findAll(QStringLiteral("a")))), QStringList{QStringLiteral("a/keep.hex")});
}
