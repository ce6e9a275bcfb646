// Ion blasts, as far as the start-up prepares them and the logic tick advances them.
#pragma once

class IonBlastClass {
public:
    // Builds the blasts' shared tables once per run.
    static void One_Time();
    static void Update_All();
};
