// Gives a translation unit to targets that only own a precompiled header.
