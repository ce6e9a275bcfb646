// Builds the precompiled standard headers that the seed replay programs reuse.
