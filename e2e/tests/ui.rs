//! Diagnostics as rustc prints them, and programs that must build and run.
//!
//! - `ui/NAME.rs` must fail to compile with exactly the diagnostics in
//!   `ui/NAME.stderr`;
//! - `pass/NAME.rs` must compile and its `main` must run successfully.
//!
//! To add a case, drop a file into either folder; run the tests once with
//! `TRYBUILD=overwrite` to write a new `.stderr`, and review it.

#[test]
fn ui() {
    let cases = trybuild::TestCases::new();
    cases.pass("pass/*.rs");
    cases.compile_fail("ui/*.rs");
}
