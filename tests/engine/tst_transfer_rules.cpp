#include "engine/ContentType.h"
#include "engine/EngineTexts.h"
#include "engine/SingleTransfer.h"
#include "engine/TransferControl.h"
#include "common/SessionSettings.h"

#include <QtTest>

// The rules of the single-connection transfer that need no server: what a
// content type makes of the item's type, the referring page of an item
// without one, the connection settings of an address, and the panel texts of
// the control's states.
class TestTransferRules : public QObject
{
    Q_OBJECT

private slots:
    void contentTypeToFileType_data();
    void contentTypeToFileType();
    void hostOfUrl_data();
    void hostOfUrl();
    void connectionFor_data();
    void connectionFor();
    void stateText_data();
    void stateText();
};

// clang-format off
void TestTransferRules::contentTypeToFileType_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("fileType");

    QTest::newRow("application/pdf") << "application/pdf" << "pdf";
    QTest::newRow("octet-stream says nothing") << "application/octet-stream" << "";
    QTest::newRow("flash") << "application/x-shockwave-flash" << "swf";
    QTest::newRow("javascript") << "application/x-javascript" << "js";
    QTest::newRow("real media keeps its name") << "application/vnd.rn-realmedia" << "vnd.rn-realmedia";
    QTest::newRow("windows playlist") << "application/vnd.ms-wpl" << "wpl";
    QTest::newRow("caj") << "application/caj" << "caj";
    QTest::newRow("kdh") << "application/kdh" << "kdh";
    QTest::newRow("caa") << "application/caa" << "caa";
    QTest::newRow("nh") << "application/nh" << "nh";
    QTest::newRow("text/html") << "text/html" << "html";
    QTest::newRow("text/plain gives plain") << "text/plain" << "plain";
    QTest::newRow("text/xml") << "text/xml" << "xml";
    QTest::newRow("image/tiff gives tif") << "image/tiff" << "tif";
    QTest::newRow("image/jpeg") << "image/jpeg" << "jpeg";
    QTest::newRow("image/x-png") << "image/x-png" << "png";
    QTest::newRow("image/x-ms-bmp") << "image/x-ms-bmp" << "bmp";
    QTest::newRow("image/x-icon") << "image/x-icon" << "ico";
    QTest::newRow("video/mpeg4") << "video/mpeg4" << "mp4";
    QTest::newRow("video/quicktime") << "video/quicktime" << "quicktime";
    QTest::newRow("video/x-msvideo") << "video/x-msvideo" << "avi";
    QTest::newRow("video/x-ms-asf") << "video/x-ms-asf" << "asf";
    QTest::newRow("audio/x-ms-wma") << "audio/x-ms-wma" << "wma";
    QTest::newRow("audio/x-wav") << "audio/x-wav" << "wav";
    QTest::newRow("audio/x-pn-realaudio") << "audio/x-pn-realaudio" << "ram";
    QTest::newRow("audio/midi") << "audio/midi" << "mid";
    QTest::newRow("audio/amr") << "audio/amr" << "amr";

    // Letter case and blanks.
    QTest::newRow("capitals and blanks around the parts") << " Application / PDF " << "pdf";
    QTest::newRow("blanks inside the minor part") << "image/x - png" << "png";

    // The major part alone.
    QTest::newRow("empty minor part") << "image/" << "image";
    QTest::newRow("star minor part") << "text/*" << "text";

    // Unknown types come back unchanged, so they still hold a "/".
    QTest::newRow("unknown minor of a known major") << "application/zip" << "application/zip";
    QTest::newRow("unknown major") << "model/vrml" << "model/vrml";
    QTest::newRow("unknown type keeps its letter case") << "Image/WebP" << "Image/WebP";

    // Not exactly two parts.
    QTest::newRow("bare word") << "pdf" << "pdf";
    QTest::newRow("empty text") << "" << "";
    QTest::newRow("two slashes") << "text/html/x" << "text/html/x";
}
// clang-format on

void TestTransferRules::contentTypeToFileType()
{
    QFETCH(QString, contentType);
    QFETCH(QString, fileType);
    QCOMPARE(ContentTypeToFileType(contentType), fileType);
}

// clang-format off
void TestTransferRules::hostOfUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");

    QTest::newRow("path below the host") << "http://arc.example.org/doi/pdf/10.2514/1.J1" << "http://arc.example.org";
    QTest::newRow("port kept") << "https://127.0.0.1:8443/a/b.pdf" << "https://127.0.0.1:8443";
    QTest::newRow("host only") << "http://example.org" << "http://example.org";
    QTest::newRow("host with a trailing slash") << "http://example.org/" << "http://example.org";
    QTest::newRow("no scheme, slash after the third character") << "example.org/a.pdf" << "example.org";
    QTest::newRow("no scheme, slash as the third character") << "ab/c.pdf" << "ab/c.pdf";
    QTest::newRow("no scheme, no slash") << "example.org" << "example.org";
    QTest::newRow("empty") << "" << "";
}
// clang-format on

void TestTransferRules::hostOfUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QCOMPARE(HostOfUrl(url), host);
}

// clang-format off
void TestTransferRules::connectionFor_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("proxyOn");
    QTest::addColumn<int>("accessType");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("port");

    const int direct = TransferConnection::UseDefault;
    const int named = TransferConnection::NamedProxy;
    const int http = TransferConnection::Http;
    const int https = TransferConnection::Https;

    QTest::newRow("plain address") << "http://example.org/a.pdf" << false << direct << "" << http << 80;
    QTest::newRow("port in the address") << "http://example.org:8080/x.pdf" << false << direct << "" << http << 8080;
    QTest::newRow("short host with a port") << "http://a:81/x.pdf" << false << direct << "" << http << 81;
    QTest::newRow("port without a path") << "http://example.org:8080" << false << direct << "" << http << 8080;
    QTest::newRow("user and password are no port")
        << "http://user:secret@example.org/x.pdf" << false << direct << "" << http << 80;
    QTest::newRow("port that is not a number") << "http://example.org:x/a.pdf" << false << direct << "" << http << 80;
    QTest::newRow("https") << "https://example.org/a.pdf" << false << direct << "" << https << 443;
    QTest::newRow("HTTPS in capitals") << "HTTPS://example.org/a.pdf" << false << direct << "" << https << 443;
    QTest::newRow("https with a port of its own")
        << "https://example.org:8443/a.pdf" << false << direct << "" << https << 8443;
    QTest::newRow("proxy") << "http://example.org:8080/a.pdf" << true << named << "10.0.0.1:3128" << http << 3128;
    QTest::newRow("https through the proxy") << "https://example.org/a.pdf" << true << named << "10.0.0.1:3128"
                                             << https << 443;
}
// clang-format on

void TestTransferRules::connectionFor()
{
    QFETCH(QString, url);
    QFETCH(bool, proxyOn);
    QFETCH(int, accessType);
    QFETCH(QString, proxy);
    QFETCH(int, protocol);
    QFETCH(int, port);

    SessionSettings settings;
    settings.ProxyEnabled = proxyOn ? 1 : 0;
    settings.ProxyAddress = QStringLiteral("10.0.0.1");
    settings.ProxyPort = QStringLiteral("3128");

    const TransferConnection connection = ConnectionFor(url, settings);
    QCOMPARE(connection.accessType, accessType);
    QCOMPARE(connection.proxy, proxy);
    QCOMPARE(connection.protocol, protocol);
    QCOMPARE(connection.remotePort, port);
}

// clang-format off
void TestTransferRules::stateText_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << "0 无状态可报告。";
    QTest::newRow("1") << 1 << "1 正在查询所指定的主机的 IP 地址...";
    QTest::newRow("6") << 6 << "6 发送请求已成功。";
    QTest::newRow("8") << 8 << "8 已成功地接收到主机的响应。";
    QTest::newRow("10") << 10 << "10 已成功地与主机解除了连接。";
    QTest::newRow("11 with the error") << 11 << "11 与主机通讯时出现了错误:1:Connection refused";
    QTest::newRow("12") << 12 << "12 该请求已经完成，并且所有数据均已接收到。";
    QTest::newRow("any other number") << 13 << "1:Connection refused";
    QTest::newRow("negative number") << -1 << "1:Connection refused";
}
// clang-format on

void TestTransferRules::stateText()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QCOMPARE(TransferStateText(state, 1, QStringLiteral("Connection refused")), text);
}

QTEST_GUILESS_MAIN(TestTransferRules)
#include "tst_transfer_rules.moc"
