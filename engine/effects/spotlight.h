// Search lights, as far as the start-up prepares them.
#pragma once

class SpotLightClass {
public:
    // Builds the lights' shared tables once per run.
    static void One_Time();
};
