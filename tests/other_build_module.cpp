// Stands for the windows' module of another build of Kelvro: it answers the
// program's question with another build's name and must never be started.
extern "C" __attribute__((visibility("default"))) const char *kelvroWindowsEntry()
{
    return "0.0/0";
}

extern "C" __attribute__((visibility("default"))) int kelvroStart(int *, char **, void *)
{
    return 42;
}
