// The program that carries the tests' precompiled header (TestPch.h); it
// does nothing itself.
int main() { return 0; }
