// The catching loop end to end (suite CatchingScenario): written by the areas/creatures side, which
// finished second; it builds on both test rigs. In progress.
