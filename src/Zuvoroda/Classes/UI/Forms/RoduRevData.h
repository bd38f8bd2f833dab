// RoduRevData, the questionnaire's questions: the tables of titles, answers
// and scores, and the sections of rows each lane shows.
#pragma once

#include "Zuvoroda/Classes/UI/Forms/RoduRevScore.h"

#include <QString>

#include <memory>
#include <vector>

class Section;

namespace RoduRevData {

/// The fourteen questions' titles, in order.
const std::vector<QString>& sections();
/// Per question and answer in order: the letter, then the answer's text.
/// Answer j of question i: letter at 8i + 2j, text at 8i + 2j + 1.
const std::vector<QString>& answers();
/// Answer j of question i at 4i + j.
const std::vector<RoduRevScore>& scores();

/// "Tell us about you": the six numbers asked in both lanes.
std::vector<std::unique_ptr<Section>> commonSection();
/// The six numbers and five sliders, all in one section.
std::vector<std::unique_ptr<Section>> fastLaneSections();
/// The six numbers, then one section of four answers per question.
std::vector<std::unique_ptr<Section>> discoveryLaneSections();

}  // namespace RoduRevData
