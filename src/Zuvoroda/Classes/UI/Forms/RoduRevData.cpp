/*
 * Holds a questionnaire as one constant table and turns it into forms. sections(), answers() and
 * scores() flatten the table into three parallel lists, built on first call and then shared by
 * reference. discoveryLaneSections() reads those lists back by index arithmetic to create the
 * answer rows, so the table's shape, the list layout and the indices must change together. Both
 * lanes start from commonSection(), and the sections they return own their rows and belong to the
 * caller.
 */
#include "Zuvoroda/Classes/UI/Forms/RoduRevData.h"

#include "Zuvoroda/Classes/UI/Forms/Section.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemAnswer.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemInput.h"
#include "Zuvoroda/Classes/UI/Forms/SectionItemSlider.h"

#include <array>

namespace {

struct RoduRevAnswer {
    /// G glitter, R reason, C classicism, L love.
    char category;
    // From 0 to 2 in the table; scoreOf() divides it by maxGeekPoints.
    int geekPoints;
    // UTF-8, without the letter A to D, which answers() derives from the position.
    const char* text;
};

struct RoduRevQuestion {
    const char* title;
    // discoveryLaneSections() relies on the size 4 in its strides 8 * i and 4 * i.
    std::array<RoduRevAnswer, 4> answers;
};

// The highest geek points of the questions add up to 22, so the summed
// geekscore stays within 0..1.
constexpr double maxGeekPoints = 22;
// Also the divisor of the category shares. A new question needs this count raised, and
// maxGeekPoints raised by its highest geek points. Too many entries do not compile, while missing
// ones would be zero-filled with null texts.
constexpr int questionCount = 14;

// Within a question each category letter occurs once, so one choice per question splits 14 shares
// among the four categories. An answer's position decides the letter shown and its place in
// answers() and scores(), so reordering needs no other edit.
const std::array<RoduRevQuestion, questionCount> questions = {{
    {"I have named a pet or child",
     {{{'L', 2, "after a scientist, inventor, or technical term"},
       {'G', 1, "after a litterary or mythological character"},
       {'C', 0, "after a member of my family"},
       {'R', 0, "after a nasty neighbor, or the most stupid teacher that I have ever had"}}}},
    {"I have thought",
     {{{'R', 0, "about what I would do with a million dollars"},
       {'L', 0, "about the names of my future grandchildren"},
       {'C', 1, "about learning Latin to read the old poets"},
       {'G', 2, "that I could build a time machine in my garage"}}}},
    {"I have",
     {{{'C', 1, "fixed alone the motor of an old car"},
       {'R', 2, "talked to plants to help them grow"},
       {'G', 0, "started piano when I was an adult"},
       {'L', 0, "spent more than $200 for a skirt (or a shirt) and never wear it"}}}},
    {"I want to live",
     {{{'C', 2, "in a yurt"}, {'R', 1, "in a castle"}, {'L', 0, "in Paris"}, {'G', 0, "in a cottage by the sea"}}}},
    {"I believe",
     {{{'R', 1, "in science and nothing else"},
       {'G', 1, "in luck and lucky numbers"},
       {'L', 0, "in love at first sight"},
       {'C', 0, "in good manners and old traditions"}}}},
    {"I own at home",
     {{{'G', 0, "more than twenty pairs of shoes"},
       {'C', 0, "a complete encyclopedia in thirty volumes"},
       {'R', 1, "a toolbox with every kind of screwdriver"},
       {'L', 0, "a photo album of every family holiday"}}}},
    {"I play",
     {{{'L', 2, "video games with my friends all night long"},
       {'G', 1, "poker on Saturday nights"},
       {'R', 1, "chess against my computer"},
       {'C', 0, "the violin in an amateur orchestra"}}}},
    {"I wear",
     {{{'C', 0, "a tie, even on Sundays"},
       {'G', 0, "sequins and high heels"},
       {'L', 0, "the sweater my grandmother knitted for me"},
       {'R', 1, "a watch that shows the phases of the moon"}}}},
    {"I know",
     {{{'L', 2, "every line of my favourite science-fiction saga"},
       {'G', 0, "the names of all the stars' children"},
       {'C', 1, "the dates of every king of the old kingdoms"},
       {'R', 0, "how to fold a fitted sheet"}}}},
    {"I want to be", {{{'G', 0, "famous"}, {'C', 0, "respected"}, {'R', 0, "rich"}, {'L', 0, "loved"}}}},
    {"I have never been (but I would love to !)",
     {{{'L', 0, "on a honeymoon on a desert island"},
       {'R', 1, "to the bottom of the ocean in a submarine"},
       {'C', 1, "to the opera in an evening dress"},
       {'G', 2, "to a space station"}}}},
    {"I know how to",
     {{{'R', 0, "fix a leaking tap"},
       {'L', 2, "write a love letter in a language I made up"},
       {'G', 1, "dance the tango on a table"},
       {'C', 0, "sing an old ballad just like the crooner who made it a hit"}}}},
    {"When you were a kid, you dreamed to become:",
     {{{'R', 0, "a fireman"},
       {'G', 0, "a prince or a princess"},
       {'C', 0, "almost exactly what you are today"},
       {'L', 2, "an animal"}}}},
    {"The end of the world is coming\u2026 :",
     {{{'L', 0, "I talk a rich inventor into taking me along in his private rocket"},
       {'C', 0, "I put on my best suit and wait with a cup of tea"},
       {'G', 1, "I throw the biggest party ever seen"},
       {'R', 0, "I go down to the shelter I built years ago"}}}},
}};

// Gives the answer's own category one share and leaves the other three at their default 0. A
// reason answer with 2 geek points, for example, gets reason 1/14, about 0.071, and geekscore
// 2/22, about 0.091.
RoduRevScore scoreOf(const RoduRevAnswer& answer)
{
    // One answer checked in all 14 questions makes the four category sums add up to about 1.
    const float share = float(1.0 / questionCount);
    RoduRevScore score;
    switch (answer.category) {
    case 'G':
        score.glitter = share;
        break;
    case 'R':
        score.reason = share;
        break;
    case 'C':
        score.classicism = share;
        break;
    case 'L':
        score.love = share;
        break;
    }
    // maxGeekPoints is a double, which avoids an integer division that would give 0 for every
    // answer.
    score.geekscore = float(answer.geekPoints / maxGeekPoints);
    return score;
}

}  // namespace

namespace RoduRevData {

const std::vector<QString>& sections()
{
    // The lambda runs once, at the first call. Later calls return the same vector, so references
    // to it stay valid.
    static const std::vector<QString> titles = [] {
        std::vector<QString> all;
        for (const RoduRevQuestion& question : questions)
            all.push_back(QString::fromUtf8(question.title));
        return all;
    }();
    return titles;
}

const std::vector<QString>& answers()
{
    // Holds 14 * 4 * 2 = 112 strings.
    static const std::vector<QString> texts = [] {
        std::vector<QString> all;
        for (const RoduRevQuestion& question : questions)
            for (std::size_t j = 0; j < question.answers.size(); ++j) {
                // The letter comes from the position: j = 0 gives A and j = 3 gives D. The cast is
                // needed because adding a size_t widens the character.
                all.push_back(QString(QChar(char16_t(u'A' + j))));
                all.push_back(QString::fromUtf8(question.answers[j].text));
            }
        return all;
    }();
    return texts;
}

const std::vector<RoduRevScore>& scores()
{
    // Walks questions and answers in the same nested order as answers(), which keeps 4i + j here
    // and 8i + 2j there on the same answer.
    static const std::vector<RoduRevScore> all = [] {
        std::vector<RoduRevScore> scored;
        for (const RoduRevQuestion& question : questions)
            for (const RoduRevAnswer& answer : question.answers)
                scored.push_back(scoreOf(answer));
        return scored;
    }();
    return all;
}

std::vector<std::unique_ptr<Section>> commonSection()
{
    std::vector<std::unique_ptr<Section>> result;
    // The last arguments of the rows, 1, 3, 2, 5, 4 and 6, differ from the display order, so they
    // cannot be derived from the row's position.
    result.push_back(std::make_unique<Section>(
        QStringLiteral("Tell us about you"), 0,
        std::initializer_list<SectionItem*>{
            new SectionItemInput(QStringLiteral("What\u2019s your age ?"), SectionItemInput::Number, 100,
                                 QStringLiteral("years"), 1),
            new SectionItemInput(QStringLiteral("What\u2019s your height ?"), SectionItemInput::Height, 210, {}, 3),
            new SectionItemInput(QStringLiteral("What\u2019s your weight ?"), SectionItemInput::Weight, 200, {}, 2),
            new SectionItemInput(QStringLiteral("How many followers have you got on Twitter ?"),
                                 SectionItemInput::Number, 1000000, QStringLiteral("count"), 5),
            new SectionItemInput(QStringLiteral("How many tweets did you post ?"), SectionItemInput::Number, 1000000,
                                 QStringLiteral("count"), 4),
            new SectionItemInput(QStringLiteral("How many friends do you have on Facebook ?"), SectionItemInput::Number,
                                 5000, QStringLiteral("friends"), 6),
        }));
    return result;
}

std::vector<std::unique_ptr<Section>> fastLaneSections()
{
    std::vector<std::unique_ptr<Section>> result = commonSection();
    // commonSection() returns exactly one section, so front() exists. The reference is to the heap
    // object, not to the vector's slot.
    Section& section = *result.front();
    // Continues after the inputs' 1 to 6: Geekscore gets 7 and Glitter 11. SectionItemAnswer adds
    // the same five quantities at indices 6 to 10 in this order, so the captions must not be
    // reordered.
    int parameter = 7;
    for (const char* caption : {"Geekscore", "Classicism", "Reason", "Love", "Glitter"})
        section.addItem(new SectionItemSlider(QString::fromUtf8(caption), parameter++));
    return result;
}

std::vector<std::unique_ptr<Section>> discoveryLaneSections()
{
    std::vector<std::unique_ptr<Section>> result = commonSection();
    const std::vector<QString>& texts = answers();
    for (std::size_t i = 0; i < questions.size(); ++i) {
        // Created before its rows because each row keeps a raw pointer to it. Moving the
        // unique_ptr into the result leaves the object's address unchanged, so those pointers stay
        // valid.
        auto section = std::make_unique<Section>(sections()[i], 0);
        // For i = 2 and j = 1 the letter is at 18, the text at 19 and the score at 9: the answer
        // about talking to plants.
        for (std::size_t j = 0; j < 4; ++j)
            section->addItem(new SectionItemAnswer(texts[8 * i + 2 * j + 1], section.get(), scores()[4 * i + j],
                                                   texts[8 * i + 2 * j]));
        result.push_back(std::move(section));
    }
    return result;
}

}  // namespace RoduRevData
