// RoduRevScore, what one answer of the questionnaire adds to the
// questionnaire's parameters.
#pragma once

struct RoduRevScore {
    float glitter = 0;
    float love = 0;
    float reason = 0;
    float classicism = 0;
    float geekscore = 0;
};
