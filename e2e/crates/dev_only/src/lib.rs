//! A user crate that lists the umbrella crate only as a dev-dependency: its
//! tests use the macros, and the macros find the umbrella there.
