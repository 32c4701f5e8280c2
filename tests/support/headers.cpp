// Nothing of its own: the target the tests' shared precompiled headers are built with (LUMO_PCH).
