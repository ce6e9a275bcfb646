// Factories: the production of one house, as far as the logic tick advances them.
#pragma once

class FactoryClass {
public:
    // Advances the production by one frame.
    void AI();
};
