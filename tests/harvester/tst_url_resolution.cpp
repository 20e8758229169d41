// Link targets resolved against a page's address as the browser resolves them.
#include "harvester/UrlResolution.h"

#include <QtTest>

class TestUrlResolution : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
};

// clang-format off
void TestUrlResolution::resolve_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("expected"); // empty: the value names no address

    const QString page = QStringLiteral("https://lib.example.org/search/results.html?q=wing#top");
    const QByteArray utf8 = "UTF-8";

    // Relative forms and dot segments.
    QTest::newRow("path relative") << "pdf/1.pdf" << page << utf8 << "https://lib.example.org/search/pdf/1.pdf";
    QTest::newRow("root relative") << "/doi/pdf/1" << page << utf8 << "https://lib.example.org/doi/pdf/1";
    QTest::newRow("query only") << "?q=2" << page << utf8 << "https://lib.example.org/search/results.html?q=2";
    QTest::newRow("fragment only") << "#x" << page << utf8 << "https://lib.example.org/search/results.html?q=wing#x";
    QTest::newRow("empty is the page without fragment")
        << "" << page << utf8 << "https://lib.example.org/search/results.html?q=wing";
    QTest::newRow("dot segments") << "./a/../b/./c/.." << page << utf8 << "https://lib.example.org/search/b/";
    QTest::newRow("escaped dot segments")
        << "/a/%2e/b/%2E%2e/c/.%2E/d" << page << utf8 << "https://lib.example.org/a/d";
    QTest::newRow("above the root") << "../../../x" << page << utf8 << "https://lib.example.org/x";
    QTest::newRow("scheme relative") << "//Other.example.COM/p" << page << utf8 << "https://other.example.com/p";

    // Backslashes and slashes after the scheme.
    QTest::newRow("backslash as slash") << "\\doi\\pdf\\1" << page << utf8 << "https://lib.example.org/doi/pdf/1";
    QTest::newRow("two backslashes name a host") << "\\\\host.example\\x" << page << utf8 << "https://host.example/x";
    QTest::newRow("scheme and backslashes name a host")
        << "https:\\\\host.example\\x" << page << utf8 << "https://host.example/x";
    QTest::newRow("same scheme without slashes is relative")
        << "https:/x/y" << page << utf8 << "https://lib.example.org/x/y";
    QTest::newRow("same scheme, path relative") << "https:z" << page << utf8 << "https://lib.example.org/search/z";
    QTest::newRow("other scheme without slashes names a host")
        << "http:host.example/p" << page << utf8 << "http://host.example/p";
    QTest::newRow("many slashes") << "http:////host.example/p" << page << utf8 << "http://host.example/p";

    // Blanks and controls.
    QTest::newRow("controls and blanks around")
        << QString::fromUtf8("\x01 \x1f /a\x7f \x0c") << page << utf8 << "https://lib.example.org/a%7F";
    QTest::newRow("tabs and line breaks inside")
        << "/a\tb\nc\rd" << page << utf8 << "https://lib.example.org/abcd";

    // Percent-encoding.
    QTest::newRow("invalid escapes and a lone percent stay")
        << "/a%zz%4/b%?q=%g#%" << page << utf8 << "https://lib.example.org/a%zz%4/b%?q=%g#%";
    QTest::newRow("case of escapes kept") << "/%3c%3C?%aA#%bB" << page << utf8 << "https://lib.example.org/%3c%3C?%aA#%bB";
    QTest::newRow("escapes of unreserved characters in the path written plain")
        << "/%41%2e%2D%5f%7e%25%e4.%2Eb?%41#%41" << page << utf8 << "https://lib.example.org/A.-_~%25%e4..b?%41#%41";
    QTest::newRow("path characters")
        << "/a b\"<>`{}^|'~!$&()*+,;=:@[]" << page << utf8
        << "https://lib.example.org/a%20b%22%3C%3E%60%7B%7D%5E%7C'~!$&()*+,;=:@[]";
    QTest::newRow("query characters")
        << "/p?a b\"<>`{}'^|" << page << utf8 << "https://lib.example.org/p?a%20b%22%3C%3E`{}%27^|";
    QTest::newRow("fragment characters")
        << "/p#a b\"<>`{}'#" << page << utf8 << "https://lib.example.org/p#a%20b%22%3C%3E%60{}'#";
    QTest::newRow("non-ASCII as UTF-8")
        << QString::fromUtf8("/中?中#中") << page << utf8
        << "https://lib.example.org/%E4%B8%AD?%E4%B8%AD#%E4%B8%AD";
    QTest::newRow("query in the page's encoding")
        << QString::fromUtf8("/中?q=中#中") << page << QByteArray("GB18030")
        << "https://lib.example.org/%E4%B8%AD?q=%D6%D0#%E4%B8%AD";
    QTest::newRow("GBK: euro sign in one byte, no four-byte sequences")
        << QString::fromUtf8("?q=中€\U00020000") << page << QByteArray("GBK")
        << "https://lib.example.org/search/results.html?q=%D6%D0%80%26%23131072%3B";
    QTest::newRow("character the encoding lacks")
        << QString::fromUtf8("?q=é中") << page << QByteArray("windows-1252")
        << "https://lib.example.org/search/results.html?q=%E9%26%2320013%3B";
    QTest::newRow("userinfo") << "http://a b:c@d@host.example/" << page << utf8
                              << "http://a%20b:c%40d@host.example/";

    // Hosts and ports.
    QTest::newRow("default port left out") << "http://Host.Example:80/" << page << utf8 << "http://host.example/";
    QTest::newRow("other port kept") << "https://host.example:8443" << page << utf8 << "https://host.example:8443/";
    QTest::newRow("empty port") << "https://host.example:/p" << page << utf8 << "https://host.example/p";
    QTest::newRow("international host")
        << QString::fromUtf8("http://文献.例子/p") << page << utf8 << "http://xn--7dvv71a.xn--fsqu00a/p";
    QTest::newRow("escaped host") << "http://ho%73t.example/" << page << utf8 << "http://host.example/";
    QTest::newRow("numeric host") << "http://0x7f.1/" << page << utf8 << "http://127.0.0.1/";
    QTest::newRow("IPv6 host") << "http://[0:0::1]:80/" << page << utf8 << "http://[::1]/";

    // Values that name no address.
    QTest::newRow("port out of range") << "http://host.example:65536/" << page << utf8 << QString();
    QTest::newRow("no host") << "http:///" << page << utf8 << QString();
    QTest::newRow("forbidden host character") << "http://a<b/" << page << utf8 << QString();
    QTest::newRow("bad IPv4 number") << "http://1.2.3.256/" << page << utf8 << QString();

    // Other schemes.
    QTest::newRow("opaque address") << "mailto:a b@example.com" << page << utf8 << "mailto:a b@example.com";
    QTest::newRow("script address") << "javascript:void(0)" << page << utf8 << "javascript:void(0)";
    QTest::newRow("file page, relative")
        << "../pdf/1.pdf?x" << "file:///home/u/saved/page.html" << utf8 << "file:///home/u/pdf/1.pdf?x";
}
// clang-format on

void TestUrlResolution::resolve()
{
    QFETCH(QString, value);
    QFETCH(QString, base);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, expected);
    const std::optional<QString> resolved = ResolveUrl(value, base, encoding);
    QCOMPARE(resolved.value_or(QString()), expected);
}

QTEST_GUILESS_MAIN(TestUrlResolution)
#include "tst_url_resolution.moc"
