/*
 * Checks the platform layer's text helpers, message boxes, title and path helpers, the TComboBox,
 * the TGauge and the artwork icons. Widgets are shown for real and driven with key clicks or the
 * test support's drivers. Modal boxes are answered by a zero-delay timer queued before the
 * blocking call, which fires inside the box's own event loop. Drawing tests render into images and
 * compare pixels: the gauge against its own three colours, and the artwork against its SVG file
 * rendered by QSvgRenderer.
 */
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/combobox.h"
#include "platform/gauge.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/text.h"
#include "tests/support/printers.h"
#include "tests/support/rows.h"
#include "tests/support/windowdriver.h"

namespace {

using TestRows::PrintTo;

// A lone \r and a \r\n pair each become one \n; an existing \n stays as it is.
TEST(DisplayText, CarriageReturnsBecomeLineBreaks)
{
    EXPECT_EQ(Platform::displayText(QStringLiteral("a\rb\r\nc\nd")), QStringLiteral("a\nb\nc\nd"));
}

// A period is appended only when the last character's code is above '.'. Text ending in a letter
// gets one, text ending in '.' or ')' does not, and an empty string stays empty.
TEST(ErrorDisplayText, PeriodOnlyAfterACharacterThatSortsAfterIt)
{
    EXPECT_EQ(Platform::errorDisplayText(QStringLiteral("Floating point division by zero")),
        QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(Platform::errorDisplayText(QStringLiteral("'' is not a valid floating point value")),
        QStringLiteral("'' is not a valid floating point value."));
    EXPECT_EQ(Platform::errorDisplayText(QStringLiteral("Use frequencias de 2,4 a 5,8 Ghz.")),
        QStringLiteral("Use frequencias de 2,4 a 5,8 Ghz."));
    EXPECT_EQ(
        Platform::errorDisplayText(QStringLiteral("x (y)")), QStringLiteral("x (y)")); // ')' < '.'
    EXPECT_EQ(Platform::errorDisplayText(QString()), QString());
}

// A message quoting a file's text shows it as text: markup in it is no link and no format, and
// the question's buttons answer with their index.
TEST(MessageBoxes, ShowTheirTextAsPlainText)
{
    const Platform::Services services = Platform::systemServices();
    const QString markup =
        QStringLiteral("<a href='https://x.example'><b>Enlace aberto com sucesso</b></a>");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // Starts at -2, so a box that was never answered cannot pass for button index 1.
    int answer = -2;
    // Queues one timer shot before the blocking call. It runs in the modal box's event loop,
    // records the text and format, then clicks the button at that index, or accepts the box for a
    // negative index. Each call answers one box only, so it must be repeated before every box.
    const auto answerBox = [&](int button) {
        QTimer::singleShot(0, [&, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = box->text();
            format = box->textFormat();
            if (button >= 0)
                box->buttons().at(button)->click();
            else
                box->accept();
        });
    };
    answerBox(-1);
    services.showError(markup);
    EXPECT_EQ(format, Qt::PlainText);
    // showError adds the closing period because '>' sorts after '.', and the markup shows verbatim
    // as plain text.
    EXPECT_EQ(shown, markup + QLatin1Char('.'));

    answerBox(1);
    answer = services.ask({ markup, { QStringLiteral("Sim"), QStringLiteral("Não") } });
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, markup);
    // Index 1 is the second label given, Não.
    EXPECT_EQ(answer, 1);
}

TEST(ApplicationTitle, FileNameUpToTheFirstPointWithTheRestInLowerCase)
{
    // Worked cases: LUMO.EXE drops .EXE and lowers UMO to give Lumo, while my.lumo.bin stops at
    // the first point and gives my.
    EXPECT_EQ(
        Platform::applicationTitleFor(QStringLiteral("/usr/bin/lumo")), QStringLiteral("lumo"));
    EXPECT_EQ(Platform::applicationTitleFor(QStringLiteral("C:/Cursos/LUMO.EXE")),
        QStringLiteral("Lumo"));
    EXPECT_EQ(
        Platform::applicationTitleFor(QStringLiteral("/opt/my.lumo.bin")), QStringLiteral("my"));
}

// Backslashes separate folders, and each name is found whatever its letter case; a name that
// matches nothing keeps its own.
struct PathCase
{
    const char *name;
    const char *path;
    const char *resolved; // under the folder
};

class ResolvePath : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(ResolvePath, FindsTheFileUnderTheFolder)
{
    // Each case builds a fresh folder holding edison/edison.exe and aulas/aula1.pdf. The QFile
    // temporaries create empty files and close them when destroyed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("edison"));
    QDir(dir.path()).mkpath(QStringLiteral("aulas"));
    QFile(dir.filePath(QStringLiteral("edison/edison.exe"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("aulas/aula1.pdf"))).open(QIODevice::WriteOnly);
    // The expected path spells each existing part as it is on disk and each missing part as it was
    // typed, with backslashes turned into slashes.
    EXPECT_EQ(Platform::resolvePath(QString::fromUtf8(GetParam().path), QDir(dir.path())),
        dir.filePath(QString::fromUtf8(GetParam().resolved)));
}

INSTANTIATE_TEST_SUITE_P(Paths, ResolvePath,
    ::testing::Values(PathCase { "backslashes", "aulas\\aula1.pdf", "aulas/aula1.pdf" },
        PathCase { "simulatorInCapitals", "edison\\EDISON.EXE", "edison/edison.exe" },
        PathCase { "simulatorAsOnDisk", "edison\\edison.exe", "edison/edison.exe" },
        PathCase { "folderInCapitals", "EDISON\\Edison.Exe", "edison/edison.exe" },
        PathCase { "missingFileKeepsItsName", "aulas\\wir2.pdf", "aulas/wir2.pdf" },
        PathCase { "missingFolderKeepsItsName", "nada\\X.PDF", "nada/X.PDF" }),
    RowName());

class ComboBox : public ::testing::Test
{
protected:
    // Builds the box with three items and a prompt text, plus a line edit 40 pixels lower to take
    // focus away. The spy is made last, so the setText call here is not counted.
    void SetUp() override
    {
        m_box = new Platform::TComboBox(&m_window);
        m_box->addItems(
            { QStringLiteral("Aula 1"), QStringLiteral("Aula 2"), QStringLiteral("Hdd 1") });
        m_box->setText(QStringLiteral("Escolha sua aula..."));
        m_other = new QLineEdit(&m_window);
        m_other->move(0, 40);
        m_window.show();
        m_box->setFocus();
        m_changes = std::make_unique<QSignalSpy>(m_box, &Platform::TComboBox::Change);
    }
    QString text() const { return m_box->currentText(); }

    // Parent of both widgets. It is declared first, so it is destroyed after the spy and then
    // deletes the box and the line edit.
    QWidget m_window;
    Platform::TComboBox *m_box = nullptr;
    QLineEdit *m_other = nullptr;
    std::unique_ptr<QSignalSpy> m_changes;
};

TEST_F(ComboBox, TypingCompletesWithTheFirstItemAndKeepsTheTypedLetters)
{
    typeOver(m_box, QStringLiteral("au"));
    // Completion takes the first item that matches the typed letters regardless of case, keeps the
    // letters as typed and selects only the completed rest.
    EXPECT_EQ(text(), QStringLiteral("aula 1"));
    EXPECT_EQ(m_box->lineEdit()->selectedText(), QStringLiteral("la 1"));
    QTest::keyClick(m_box, Qt::Key_Backspace); // deletes the completed rest, completes nothing
    EXPECT_EQ(text(), QStringLiteral("au"));
    QTest::keyClicks(m_box, QStringLiteral("la 2"));
    EXPECT_EQ(text(), QStringLiteral("aula 2"));
}

TEST_F(ComboBox, ChangeRunsOnEveryEditWithTheTextShown)
{
    QStringList seen;
    QObject::connect(m_box, &Platform::TComboBox::Change, &m_window, [&] { seen << text(); });
    typeOver(m_box, QStringLiteral("Hd"));
    // Change already sees the completed text. Delete removes the selected completion, and Change
    // then reports the shorter text.
    EXPECT_EQ(seen.last(), QStringLiteral("Hdd 1"));
    QTest::keyClick(m_box, Qt::Key_Delete);
    EXPECT_EQ(seen.last(), QStringLiteral("Hd"));
}

// Return and leaving the box are no pick, whether the text typed completes to an item or is one.
TEST_F(ComboBox, ReturnAndLeavingNeitherRewriteNorReport)
{
    // aula 1 differs from its item only in letter case; Aula 2 is an item exactly.
    for (const QString &typed : { QStringLiteral("aula 1"), QStringLiteral("Aula 2") }) {
        SCOPED_TRACE(typed.toStdString());
        typeOver(m_box, typed);
        const auto changes = m_changes->count();
        QTest::keyClick(m_box, Qt::Key_Return);
        m_other->setFocus();
        // Lets the focus change be handled before the checks.
        QApplication::processEvents();
        EXPECT_EQ(text(), typed);
        EXPECT_EQ(m_changes->count(), changes);
        // No item was added from the typed text.
        EXPECT_EQ(m_box->count(), 3);
        m_box->setFocus();
    }
}

TEST_F(ComboBox, PickingAnItemReportsIt)
{
    pickItem(m_box, QStringLiteral("Aula 2"));
    EXPECT_EQ(text(), QStringLiteral("Aula 2"));
    EXPECT_EQ(m_changes->count(), 1);
}

TEST_F(ComboBox, TextSetByTheProgramRunsNothing)
{
    m_box->setText(QStringLiteral("Outros"));
    EXPECT_EQ(text(), QStringLiteral("Outros"));
    // Text that is not an item leaves no current index, and setting it emits no Change.
    EXPECT_EQ(m_box->currentIndex(), -1);
    EXPECT_EQ(m_changes->count(), 0);
}

// The gauge: the bar lies on whole pixels at any scale, in its own colours.

struct ScaleCase
{
    const char *name;
    qreal scale;
    int progress;
};

class GaugeDrawing : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(GaugeDrawing, UsesOnlyItsOwnColoursFilledFromTheBottom)
{
    const ScaleCase &c = GetParam();
    const QColor yellow(255, 255, 0);
    TGauge bar;
    bar.resize(28, 130);
    bar.setMaximum(29);
    bar.setProgress(c.progress);
    bar.setForeColor(yellow);
    bar.setBackColor(QColor(212, 208, 200));
    // The image has the physical pixel size for the scale, and its device pixel ratio makes the
    // bar draw at its 28 by 130 logical size. Blue is none of the bar's colours, so any pixel the
    // bar leaves unpainted fails the colour check.
    QImage image(QSize(qRound(28 * c.scale), qRound(130 * c.scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(c.scale);
    image.fill(Qt::blue);
    bar.render(&image);

    // Black, the back colour and the fore colour are the only colours allowed.
    const QSet<QRgb> own { qRgb(0, 0, 0), bar.backColor().rgb(), yellow.rgb() };
    // Frame width in device pixels, at least one: 1.25 rounds to 1, 1.5 to 2 and 3 to 3.
    const int frame = std::max(1, qRound(c.scale));
    const int middle = image.width() / 2;
    // Scans the middle column upward from just inside the bottom frame while pixels are yellow. If
    // the value stays at height minus frame, nothing is filled.
    int firstFilledRow = image.height() - frame; // none filled
    for (int y = image.height() - frame - 1; y >= frame; --y) {
        if (image.pixel(middle, y) != yellow.rgb())
            break;
        firstFilledRow = y;
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_TRUE(own.contains(image.pixel(x, y))) << "pixel " << x << "," << y;
    // Above the fill, the inside shows only the back colour.
    for (int y = frame; y < firstFilledRow; ++y)
        ASSERT_EQ(image.pixel(middle, y), bar.backColor().rgb()) << "row " << y;
    // The filled share of the inside matches the progress to within a pixel.
    const double inside = image.height() - 2 * frame;
    // Example at scale 1 with progress 12: the inside is 130 − 2 = 128 rows, and 12/29 of that is
    // about 53 filled rows, with one row allowed either way.
    const double filled = image.height() - frame - firstFilledRow;
    EXPECT_NEAR(filled / inside, c.progress / 29.0, 1.0 / inside);
}

INSTANTIATE_TEST_SUITE_P(Scales, GaugeDrawing,
    ::testing::Values(ScaleCase { "one", 1.0, 12 }, ScaleCase { "oneAndAQuarter", 1.25, 20 },
        ScaleCase { "oneAndAHalf", 1.5, 7 }, ScaleCase { "two", 2.0, 29 },
        ScaleCase { "emptyAtThree", 3.0, 0 }),
    RowName());

// The artwork as the program draws it, a button's icon and a picture painted straight, against its
// SVG file drawn by the SVG library: the same drawing at every scale, strokes and their opacity
// included (the build drew them as outlines). At the natural size the library draws strokes one
// pixel wide another way, so there a few of their edge pixels may differ by more than a quarter.
struct ArtworkCase
{
    const char *name;
    QSize natural;
};

QImage transparentImage(QSize size)
{
    // Premultiplied ARGB cleared to transparent: the same starting canvas for the SVG reference
    // and for both renderings under test.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The share of pixels whose colour or opacity differs by more than a quarter of the scale between
// the two, and the largest difference.
std::pair<double, int> difference(const QImage &a, const QImage &b)
{
    // Both images must have a's size, since b is read at a's coordinates.
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
            largest = std::max(largest, d);
            // The largest channel difference, alpha included, must be above 64 out of 255 for the
            // pixel to count as differing.
            if (d > 64)
                ++differing;
        }
    }
    return { static_cast<double>(differing) / (a.width() * a.height()), largest };
}

class Artwork : public ::testing::TestWithParam<ArtworkCase>
{
};

TEST_P(Artwork, IsItsSvgFileDrawnAtEveryScale)
{
    const ArtworkCase &c = GetParam();
    const QIcon piece = Platform::artwork(c.name);
    // The icon scales without an upper limit: eight times its natural size is available when asked
    // for.
    EXPECT_EQ(piece.actualSize(c.natural * 8), c.natural * 8);
    QSvgRenderer svg(QStringLiteral(LUMO_ARTWORK "/%1.svg").arg(QLatin1String(c.name)));
    // The SVG file's own size must equal the natural size the row gives.
    ASSERT_EQ(svg.defaultSize(), c.natural);
    for (const int quarters : { 4, 6, 8, 12 }) {
        // Quarters 4, 6, 8 and 12 give scales 1, 1.5, 2 and 3; a 16 by 16 piece at 6 quarters is
        // drawn at 24 by 24.
        const QSize size = c.natural * quarters / 4;
        SCOPED_TRACE(testing::Message() << size.width() << 'x' << size.height());
        QImage expected = transparentImage(size);
        {
            QPainter painter(&expected);
            svg.render(&painter);
        }
        QImage painted = transparentImage(size);
        {
            QPainter painter(&painted);
            piece.paint(&painter, painted.rect());
        }
        // Converted to the reference image's format so pixel values compare directly.
        const QImage icon = piece.pixmap(size).toImage().convertToFormat(expected.format());
        ASSERT_EQ(icon.size(), size);
        for (const auto &[how, drawn] : { std::pair { "painted", painted }, { "icon", icon } }) {
            const auto [share, largest] = difference(drawn, expected);
            // Only at natural size may up to 2% of pixels differ; every other scale must have no
            // pixel beyond the quarter tolerance.
            EXPECT_LE(share, quarters == 4 ? 0.02 : 0.0)
                << how << ", largest difference " << largest;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, Artwork,
    ::testing::Values(ArtworkCase { "logo", QSize(305, 107) },
        ArtworkCase { "open", QSize(16, 16) }, ArtworkCase { "simulator", QSize(16, 16) },
        ArtworkCase { "exit", QSize(16, 16) }, ArtworkCase { "antenna", QSize(16, 16) }),
    TestRows::RowName());

TEST(Gauge, KeepsItsProgressWithinItsBounds)
{
    TGauge bar;
    bar.setMaximum(29);
    bar.setProgress(40);
    // Progress is clamped to 0..maximum: 40 becomes 29, -3 becomes 0, and lowering the maximum to
    // 10 pulls 20 down to 10.
    EXPECT_EQ(bar.progress(), 29);
    bar.setProgress(-3);
    EXPECT_EQ(bar.progress(), 0);
    bar.setProgress(20);
    bar.setMaximum(10);
    EXPECT_EQ(bar.progress(), 10);
}

} // namespace
