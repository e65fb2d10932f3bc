"""The simulated chip: its control API and call log, and the pytest
fixture's simulation."""
