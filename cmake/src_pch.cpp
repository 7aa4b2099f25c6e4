// Compiled once so that its precompiled header serves every library.
