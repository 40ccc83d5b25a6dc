-- scenario-tool lsp in a real editor: headless Neovim opens the scenario's
-- descriptions with a mistake in the train, shows the server's diagnostics,
-- has them cleared by a correction typed into the buffer, and shows the hover.
--
-- usage: SCENARIO_TOOL=... SCENARIO_DATI=... SCENARIO_CARTELLA=...
--        nvim --headless -u NONE -i NONE -n -c "luafile neovim.lua"
-- Ends Neovim with status 0 when every check holds, 1 otherwise.

local tool = os.getenv('SCENARIO_TOOL')
local dati = os.getenv('SCENARIO_DATI')
local cartella = os.getenv('SCENARIO_CARTELLA')
local falliti = 0

local function dice(testo)
  io.stdout:write(testo .. '\n')
end

local function verifica(condizione, cosa)
  if condizione then
    dice('ok: ' .. cosa)
  else
    dice('FALLITO: ' .. cosa)
    falliti = falliti + 1
  end
end

local function leggi(file)
  local f = assert(io.open(file, 'rb'))
  local testo = f:read('*a')
  f:close()
  return testo
end

local function scrivi(file, testo)
  local f = assert(io.open(file, 'wb'))
  f:write(testo)
  f:close()
end

local function fine()
  for _, client in pairs(vim.lsp.get_active_clients()) do
    client.stop()
  end
  vim.wait(2000, function() return #vim.lsp.get_active_clients() == 0 end, 50)
  dice(falliti == 0 and 'neovim: every check holds' or ('neovim: ' .. falliti .. ' checks failed'))
  vim.cmd(falliti == 0 and 'qall!' or 'cquit 1')
end

vim.fn.mkdir(cartella, 'p')
local linea = cartella .. '/Orvalla_linea.txt'
local treno = cartella .. '/Orvalla_54-.txt'
scrivi(linea, leggi(dati .. '/linea.txt'))
local giusto = leggi(dati .. '/treno.txt')
local sbagliato = giusto:gsub('stazione,    1300,', 'stazione,    1325,', 1)
scrivi(treno, sbagliato)

local ok, errore = pcall(function()
  local client = vim.lsp.start_client({ name = 'scenario', cmd = { tool, 'lsp' }, root_dir = cartella })
  verifica(client ~= nil, 'the server starts')

  vim.cmd('edit ' .. vim.fn.fnameescape(linea))
  local buffer_linea = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buffer_linea, client)
  vim.cmd('edit ' .. vim.fn.fnameescape(treno))
  local buffer = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buffer, client)

  local arrivate = vim.wait(10000, function() return #vim.diagnostic.get(buffer) > 0 end, 50)
  verifica(arrivate, 'the mistake is marked')
  local d = vim.diagnostic.get(buffer)[1] or {}
  dice('  ' .. tostring(d.lnum) .. ': ' .. tostring(d.message))
  verifica(d.lnum == 14, 'on line 15')
  verifica(d.severity == vim.diagnostic.severity.ERROR, 'as an error')
  verifica(d.message == "errore 8: posizione della stazione non multipla di 50 (posizione 1325 m)",
    'with the compiler\'s code and meaning')
  verifica(#vim.diagnostic.get(buffer_linea) == 0, 'the line description has nothing marked')

  -- The author types the correction; nothing is saved.
  vim.api.nvim_buf_set_lines(buffer, 14, 15, true, { vim.split(giusto, '\r\n')[15] })
  local pulito = vim.wait(10000, function() return #vim.diagnostic.get(buffer) == 0 end, 50)
  verifica(pulito, 'the correction clears it')
  verifica(leggi(treno) == sbagliato, 'the file on disk is left as it was')

  local risposte = vim.lsp.buf_request_sync(buffer, 'textDocument/hover', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = { line = 37, character = 2 },
  }, 10000)
  local testo = ''
  for _, r in pairs(risposte or {}) do
    if r.result then
      testo = r.result.contents.value
    end
  end
  verifica(testo:find('- cella 38: segnale', 1, true) ~= nil, 'the hover names the signal\'s cell')
end)
if not ok then
  dice('FALLITO: ' .. tostring(errore))
  falliti = falliti + 1
end
fine()
