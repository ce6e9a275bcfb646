// Search lights, as far as the start-up prepares them and the logic tick moves them.
#pragma once

class SpotLightClass {
public:
    // Builds the lights' shared tables once per run.
    static void One_Time();
    static void Update_All();
};
