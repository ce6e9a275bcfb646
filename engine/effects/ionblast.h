// Ion blasts, as far as the start-up prepares them.
#pragma once

class IonBlastClass {
public:
    // Builds the blasts' shared tables once per run.
    static void One_Time();
};
