#include "model/texts/messages.h"
#include "model/texts/uitext.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace bramblet;

namespace {

struct Box
{
    QString text, caption;
    Messages::Icon icon;
    bool operator==(const Box &) const = default;
    friend std::ostream &operator<<(std::ostream &os, const Box &b)
    {
        return os << '{' << b.text.toStdString() << ", " << b.caption.toStdString() << ", "
                  << int(b.icon) << '}';
    }
};

QList<Box> boxes(const RecordingMessages &messages)
{
    QList<Box> out;
    for (const RecordingMessages::Shown &s : messages.shown)
        out.append({ s.text, s.caption, s.icon });
    return out;
}

} // namespace

// A change that has more than one thing to say is told all of it, in the
// order it arose, each box with its own caption and icon; what was shown is
// not shown again by the next command's showTo.
TEST(HeldMessages, ShowsEveryHeldMessageInTheOrderItWasHeldAndThenForgetsThem)
{
    HeldMessages held;
    held.error(QStringLiteral("first"));
    held.message(QStringLiteral("second"), QStringLiteral("Own caption"), Messages::Icon::Warning);
    held.information(QStringLiteral("third"));

    RecordingMessages messages;
    held.showTo(messages);
    EXPECT_EQ(
        boxes(messages),
        (QList<Box> {
            { QStringLiteral("first"), uiText(UiText::Error), Messages::Icon::Error },
            { QStringLiteral("second"), QStringLiteral("Own caption"), Messages::Icon::Warning },
            { QStringLiteral("third"), uiText(UiText::Information), Messages::Icon::Information },
        }));

    RecordingMessages again;
    held.showTo(again);
    EXPECT_TRUE(again.shown.isEmpty());
}
