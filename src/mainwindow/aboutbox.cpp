/*
 * A frameless about dialog and a frameless status box. `AboutBox` stacks labels in a sunken panel;
 * its button, its link labels and Escape all emit `closedByButton` instead of closing it, and
 * mouse presses and moves drag it. `LinkLabel` underlines itself while hovered and opens its URL
 * on release. `InfoBox` is a tool window with a single bold, centred label whose text the owner
 * sets and reads.
 */
#include "mainwindow/aboutbox.h"

#include "mainwindow/versioncheck.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace bramblet {

namespace {
// A link label: underlined while the mouse is over it.
class LinkLabel : public QLabel
{
public:
    // Holds the box only to emit its signal.
    LinkLabel(const QString &text, QUrl url, AboutBox *box)
        : QLabel(text)
        , m_url(std::move(url))
        , m_box(box)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void enterEvent(QEnterEvent *) override { setUnderline(true); }
    void leaveEvent(QEvent *) override { setUnderline(false); }
    // Any mouse button's release opens the URL and then ends the box as its button does.
    void mouseReleaseEvent(QMouseEvent *) override
    {
        QDesktopServices::openUrl(m_url);
        emit m_box->closedByButton();
    }

private:
    void setUnderline(bool on)
    {
        QFont f = font();
        f.setUnderline(on);
        setFont(f);
    }
    QUrl m_url;
    AboutBox *m_box;
};
} // namespace

// `m_device` gets its parent when the panel's layout takes it.
AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_device(new QLabel)
{
    setWindowTitle(QStringLiteral("About Screen"));
    auto *outer = new QVBoxLayout(this);
    // No margins, so the sunken panel fills the frameless dialog.
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame;
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->addWidget(panel);
    auto *l = new QVBoxLayout(panel);
    auto *product =
        new QLabel(QStringLiteral("Bramblet %1").arg(QLatin1String(kEditorVersionText)));
    QFont big = product->font();
    // Eight points larger than the label's default font, and bold.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    product->setFont(big);
    l->addWidget(product);
    l->addWidget(new QLabel(QStringLiteral("Walk to   Use   Talk to   Open")));
    l->addWidget(new QLabel(QStringLiteral("An editor for point-and-click adventure games.")));
    l->addWidget(new QLabel(QStringLiteral("Website :")));
    l->addWidget(addLink(QStringLiteral("bramblet.example.org"),
                         QStringLiteral("https://bramblet.example.org/")));
    l->addWidget(new QLabel(QStringLiteral("E-Mail :")));
    l->addWidget(addLink(QStringLiteral("team@bramblet.example.org"),
                         QStringLiteral("mailto:team@bramblet.example.org")));
    l->addWidget(new QLabel(QStringLiteral("Sound API : SDL2, libsndfile, libopenmpt")));
    l->addWidget(new QLabel(QStringLiteral("Graphics API :")));
    l->addWidget(m_device);
    auto *ok = new QPushButton(QStringLiteral("Ayo!"));
    // The button only emits the signal; closing is up to whoever receives it.
    connect(ok, &QPushButton::clicked, this, &AboutBox::closedByButton);
    l->addWidget(ok, 0, Qt::AlignRight);
}

QLabel *AboutBox::addLink(const QString &text, const QString &url)
{
    return new LinkLabel(text, QUrl(url), this);
}

void AboutBox::reject()
{
    // `QDialog::reject` is not called, so Escape does not hide the box by itself.
    emit closedByButton();
}

void AboutBox::setDeviceText(const QString &text)
{
    m_device->setText(text);
}

void AboutBox::mousePressEvent(QMouseEvent *event)
{
    // Global coordinates, so the offset stays right while the window moves under the pointer.
    m_dragFrom = event->globalPosition().toPoint();
}

void AboutBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint now = event->globalPosition().toPoint();
    // Moves by the pointer's delta since the last event, then takes the new point as the base for
    // the next one.
    move(pos() + (now - m_dragFrom));
    m_dragFrom = now;
}

// `Qt::Tool` with no frame: a small window without its own taskbar entry on most platforms.
InfoBox::InfoBox(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
    , m_panel(new QLabel(QStringLiteral("Exporting project...")))
{
    setWindowTitle(QStringLiteral("infoboxwin"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setAlignment(Qt::AlignCenter);
    // At least 320 x 80, so short texts still give a readable panel.
    m_panel->setMinimumSize(320, 80);
    QFont f = m_panel->font();
    f.setBold(true);
    m_panel->setFont(f);
    l->addWidget(m_panel);
}

void InfoBox::setText(const QString &text)
{
    m_panel->setText(text);
}

QString InfoBox::text() const
{
    return m_panel->text();
}

} // namespace bramblet
