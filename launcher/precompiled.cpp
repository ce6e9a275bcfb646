// Builds the precompiled standard headers that the engine and port libraries of an edition reuse.
